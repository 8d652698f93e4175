/*
 * Runs the Files functions against a scratch folder and judges each call three ways: by its return
 * value, by what is on disk afterwards and by what was logged. SetUp makes the folder and adds a
 * log listener that gathers error texts in `errors`, which the tests read and, where they try
 * several failures in a row, clear before each one. Plain streams and a sorted folder listing set
 * up and inspect the disk independently of the code under test.
 */
#include "engine/core/file_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/process.h"

namespace Engine {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Testing::FreshFolder("files");
    Debug::SetEchoToStderr(false);
    // The listener captures `this`, so it must not outlive the fixture; the id kept here lets
    // TearDown remove it. Other log types are dropped, so an empty `errors` does not rule out a
    // warning.
    _listener =
        Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
          if (type == LogType::Error) errors.push_back(text);
        });
  }
  void TearDown() override {
    Debug::RemoveListener(_listener);
    Debug::SetEchoToStderr(true);
    // Most tests never make "locked". The overload taking an error code keeps the call below from
    // throwing when the folder is absent.
    std::error_code ignored;
    // The scratch root is removed at the end: what a test locked opens again.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_all, ignored);
  }

  // The stream closes on return, so the content has reached the file before the caller goes on.
  static void WritePlain(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
  }
  static std::string ReadPlain(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Every name in the folder, so a leftover temporary file shows up.
  std::vector<std::string> Entries(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting lets a listing be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;
  // Error texts in the order they were logged, since SetUp or the last clear.
  std::vector<std::string> errors;

 private:
  int _listener = 0;
};

TEST_F(FilesTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
  const std::filesystem::path target = dir / "save.json";
  WritePlain(target, "a much longer old content that must not survive as a tail");

  EXPECT_TRUE(Files::WriteAtomic(target, std::string_view("short")));
  EXPECT_EQ(ReadPlain(target), "short");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"save.json"});

  // Bytes, including NULs, come back exactly.
  const std::vector<std::byte> bytes = {std::byte{0}, std::byte{0xff}, std::byte{'\n'},
                                        std::byte{0}, std::byte{0x80}};
  EXPECT_TRUE(Files::WriteAtomic(target, bytes));
  const std::optional<std::string> read = Files::ReadAll(target);
  ASSERT_TRUE(read.has_value());
  // The explicit length is needed because the bytes start with a NUL, which would otherwise end
  // the literal at once and give an empty string.
  EXPECT_EQ(*read, std::string("\0\xff\n\0\x80", 5));

  // Empty content must give an existing empty file, which ReadAll tells apart from a missing one:
  // a present "" and not nullopt.
  EXPECT_TRUE(Files::WriteAtomic(target, std::string_view()));
  EXPECT_EQ(Files::ReadAll(target), std::optional<std::string>(""));
  EXPECT_TRUE(errors.empty());
}

TEST_F(FilesTest, FirstWriteRemovesTemporariesOfDeadWritersOnly) {
  // A writer that has ended: a child that exits at once.
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (child == 0) ::_exit(0);
  // A failed fork gives -1, which waitpid would take as "any child". The wait then reaps the
  // child, since an ended process keeps its id in use until it is reaped.
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::filesystem::path target = dir / "swept.json";
  // Each name holds the target's file name, a process id and a number. Only `dead` has both this
  // target and an ended process; `live` names the parent of the test, which is still running, and
  // `other` belongs to a different target.
  const std::string dead = ".swept.json.tmp-" + std::to_string(child) + "-3";
  const std::string live = ".swept.json.tmp-" + std::to_string(::getppid()) + "-0";
  const std::string other = ".other.json.tmp-" + std::to_string(child) + "-0";
  for (const std::string& name : {dead, live, other})
    WritePlain(dir / name, "half");

  EXPECT_TRUE(Files::WriteAtomic(target, std::string_view("whole")));
  std::vector<std::string> expected = {live, other, "swept.json"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir), expected);
  EXPECT_EQ(ReadPlain(target), "whole");
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndReportsThePath) {
  const std::filesystem::path locked = dir / "locked";
  std::filesystem::create_directories(locked);
  WritePlain(locked / "prefs.json", "old prefs");
  // Without write permission the folder can still be listed and its files read, but no new file
  // can be made in it.
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool lockedIsWritable = ::access(locked.c_str(), W_OK) == 0;  // true for root

  std::filesystem::create_directories(dir / "a-folder");
  WritePlain(dir / "a-folder" / "inside", "kept");

  struct Case {
    const char* name;
    std::filesystem::path target;
  };
  // Joining an empty last part leaves a path that ends in a separator and so has no file name.
  std::vector<Case> cases = {
      {"missing folder", dir / "missing" / "save.json"},
      {"target is a folder", dir / "a-folder"},
      {"parent is a file", dir / "a-folder" / "inside" / "save.json"},
      {"no file name", dir / "a-folder" / ""},
  };
  // Permissions do not stop root, for whom this write would succeed, so the case is added only
  // when access was refused.
  if (!lockedIsWritable) cases.push_back({"read-only folder", locked / "prefs.json"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    EXPECT_FALSE(Files::WriteAtomic(c.target, std::string_view("new content")));
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind("[Files.WriteAtomic] ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.target.string()), std::string::npos) << errors[0];
  }

  // "missing" must not have been created on the way, and no temporary may remain beside any
  // target.
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a-folder", "locked"}));
  EXPECT_EQ(Entries(dir / "a-folder"), std::vector<std::string>{"inside"});
  EXPECT_EQ(ReadPlain(dir / "a-folder" / "inside"), "kept");
  EXPECT_EQ(ReadPlain(locked / "prefs.json"), "old prefs");
}

TEST_F(FilesTest, CanWriteLeavesNothingBehindAndFailsAsAWriteWould) {
  EXPECT_TRUE(Files::CanWrite(dir / "probe"));
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(Entries(dir).empty());

  for (const std::filesystem::path& target : {dir / "missing" / "probe", dir / ""}) {
    SCOPED_TRACE(target.string());
    errors.clear();
    EXPECT_FALSE(Files::CanWrite(target));
    ASSERT_EQ(errors.size(), 1u);
    // The expected tag is WriteAtomic although CanWrite was called: a refused probe reports
    // exactly as the write would.
    EXPECT_EQ(errors[0].rfind("[Files.WriteAtomic] " + target.string() + ": ", 0), 0u)
        << errors[0];
  }
  EXPECT_TRUE(Entries(dir).empty());
}

TEST_F(FilesTest, ReadAllIsSilentOnlyForAMissingFile) {
  EXPECT_EQ(Files::ReadAll(dir / "absent.json"), std::nullopt);
  EXPECT_TRUE(errors.empty());

  // Only regular files are read, and a FIFO with no writer does not block the reader.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  WritePlain(dir / "large", "0123456789");
  // `limit` is the largest size accepted: the ten-byte file is refused at 9 and, after the loop,
  // read whole at 10.
  struct Case {
    std::filesystem::path path;
    std::size_t limit;
    const char* fault;
  } cases[] = {
      {dir, Files::kNoLimit, "is a folder, not a file"},
      {dir / "fifo", Files::kNoLimit, "is not a regular file"},
      {"/dev/zero", Files::kNoLimit, "is not a regular file"},
      {dir / "large", 9, "is larger than 9 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    errors.clear();
    EXPECT_EQ(Files::ReadAll(c.path, c.limit), std::nullopt);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[Files.ReadAll] " + c.path.string() + ": " + c.fault);
  }
  EXPECT_EQ(Files::ReadAll(dir / "large", 10), std::optional<std::string>("0123456789"));
}

TEST_F(FilesTest, EnsureDirectoryCreatesParentsAndRefusesFiles) {
  const std::filesystem::path nested = dir / "one" / "two" / "three";
  EXPECT_TRUE(Files::EnsureDirectory(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(Files::EnsureDirectory(nested));  // already there
  EXPECT_TRUE(errors.empty());

  WritePlain(dir / "plain", "x");
  EXPECT_FALSE(Files::EnsureDirectory(dir / "plain"));
  EXPECT_FALSE(Files::EnsureDirectory(dir / "plain" / "below"));
  // The list is not cleared between the two refusals, so each must log once and errors[1] belongs
  // to the path below the file.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("[Files.EnsureDirectory]"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find((dir / "plain" / "below").string()), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace Engine
