/*
 * Tests a typed key-value store that lives in memory and is backed by a JSON file in the data
 * folder. Reload drops what is in memory and the next access reads the file, so Save, Reload and a
 * read together show what really reached the disk. The fixture gives each test its own folder and
 * collects logged errors, which the tests for damaged files, refused values and failed saves
 * inspect. Other tests look at the file directly, for its exact text or for whether it was written
 * at all.
 */
#include "engine/core/player_prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "tests/support/process.h"

namespace Engine {
namespace {

// Points the data folder at a fresh temporary folder and gives each test a fresh store.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The "data" folder itself is not created here, so a test begins with neither file nor folder.
    dir = std::filesystem::path(Testing::FreshFolder("prefs")) / "data";
    Paths::SetPersistentDataPath(dir);
    // Comes after the path is set and discards what an earlier test left in memory, so the first
    // access looks in the new folder.
    PlayerPrefs::Reload();
    Debug::SetEchoToStderr(false);
    _listener =
        Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
          if (type == LogType::Error) errors.push_back(text);
        });
  }
  void TearDown() override {
    Debug::RemoveListener(_listener);
    Debug::SetEchoToStderr(true);
    // Drops unsaved values so that none reach the next test.
    PlayerPrefs::Reload();
    Paths::SetPersistentDataPath({});
  }

  std::filesystem::path PrefsFile() const { return dir / "prefs.json"; }
  void WritePrefsFile(const std::string& content) const {
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the content is on disk when the
    // method returns.
    std::ofstream(PrefsFile(), std::ios::binary) << content;
  }
  static std::string ReadPlain(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Matches by prefix because the rest of the name differs from one damaged file to the next. The
  // folder must exist, or the iterator throws.
  std::vector<std::filesystem::path> DamagedFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  std::filesystem::path dir;
  std::vector<std::string> errors;

 private:
  int _listener = 0;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReload) {
  // Values that expose a lossy text form: 0.1f has no exact binary value, 1e-38f and the smallest
  // denormal are below the normal range, and 2.0f could be mistaken for an integer.
  const float tricky[] = {0.1f,
                          -3.75f,
                          1e-38f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          2.0f};
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    PlayerPrefs::SetFloat("f" + std::to_string(i), tricky[i]);
  }
  PlayerPrefs::SetInt("IsMuteBGM", 1);
  PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
  PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
  PlayerPrefs::SetString("name", "러너 \"quoted\"\n");
  PlayerPrefs::SetString("empty", "");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::FilePath(), PrefsFile());

  PlayerPrefs::Reload();
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    // Exact equality is intended. The default of -1 is not among the values, so a missing key
    // cannot pass.
    EXPECT_EQ(PlayerPrefs::GetFloat("f" + std::to_string(i), -1.0f), tricky[i]) << i;
  }
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteBGM"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(PlayerPrefs::GetString("name"), "러너 \"quoted\"\n");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  // A stored empty string counts as present, so the fallback is not used.
  EXPECT_EQ(PlayerPrefs::GetString("empty", "fallback"), "");
  EXPECT_TRUE(errors.empty());

  // The file is plain JSON with short float texts.
  const Engine::Json document = Engine::Json::parse(ReadPlain(PrefsFile()));
  EXPECT_EQ(document["IsMuteBGM"], 1);
  // The shortest text that reads back as the same float; widened to double it would print as
  // 0.10000000149011612.
  EXPECT_EQ(document["f0"].dump(), "0.1");
  // f5 holds 2.0f. It must be written as a floating-point number, or it would come back as an int
  // and GetFloat would give the default.
  EXPECT_TRUE(document["f5"].is_number_float());
}

TEST_F(PlayerPrefsTest, EachKeyKeepsItsType) {
  PlayerPrefs::SetInt("count", 7);
  PlayerPrefs::SetFloat("volume", 0.5f);
  PlayerPrefs::SetString("name", "runner");

  // A key read as another type gives the default, with no conversion: the int 7 read as a float
  // gives -1.0, not 7.0.
  EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("count", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("name", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("count", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetString("volume", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 42), 42);
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");

  // Setting a key with another type replaces the value and its type, also on disk.
  PlayerPrefs::SetFloat("count", 7.0f);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("count", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("count"), 7.0f);
}

TEST_F(PlayerPrefsTest, DeletionsArePersistedBySave) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never-there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  // Once a file exists, emptying the store writes an empty object and does not remove the file.
  EXPECT_EQ(ReadPlain(PrefsFile()), "{}\n");
}

TEST_F(PlayerPrefsTest, ExistingFileIsReadOnFirstUse) {
  // Written after SetUp's Reload and before any access, so the first read below is what loads it.
  WritePrefsFile(
      R"({"Firstopen": 1, "C_V": "1.2.0", "sa_l": 0.25, "big": 3000000000.0, "max": 3.4028235e38})");
  EXPECT_EQ(PlayerPrefs::GetInt("Firstopen"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("C_V"), "1.2.0");
  EXPECT_EQ(PlayerPrefs::GetFloat("sa_l"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetFloat("big"), 3e9f);
  // 3.4028235e38 lies slightly above the largest float but rounds to it, so it is accepted. The
  // damaged-file test has 3.402824e38, which is too far above and is refused.
  EXPECT_EQ(PlayerPrefs::GetFloat("max"), std::numeric_limits<float>::max());

  // Changes stay in memory until saved; another store reading the file sees the old value.
  PlayerPrefs::SetInt("Firstopen", 0);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Firstopen"), 1);
}

TEST_F(PlayerPrefsTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string content;
    const char* fault;  // part of the logged fault
  };
  // The rows that parse as objects put a good "ok" entry beside the bad one, to show that a
  // damaged file is not loaded in part. Faults in a value are named by JSON Pointer, in which a
  // slash within a key is written ~1, so "a/b" becomes /a~1b.
  const Case cases[] = {
      {"not JSON", "{\"a\": 1,", "parse error"},
      {"empty file", "", "parse error"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"boolean value", R"({"ok": 1, "flag": true})", "/flag"},
      {"nested object", R"({"ok": 1, "a/b": {"x": 1}})", "/a~1b"},
      {"int out of range", R"({"ok": 1, "huge": 4294967296})", "/huge"},
      {"float out of range", R"({"ok": 1, "huge": 1e300})", "/huge"},
      {"just past the largest float", R"({"ok": 1, "huge": 3.402824e38})", "/huge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's files, so that exactly one damaged file can be expected below.
    std::filesystem::remove_all(dir);
    WritePrefsFile(c.content);
    PlayerPrefs::Reload();
    errors.clear();

    // This access triggers the load, since Reload alone reads nothing; the error and the renamed
    // file appear only now.
    EXPECT_FALSE(PlayerPrefs::HasKey("ok"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[PlayerPrefs.Load] ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(PrefsFile().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];

    // Nothing is lost: the damaged text sits beside, under a new name.
    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
    const auto damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadPlain(damaged[0]), c.content);
    EXPECT_NE(errors[0].find(damaged[0].filename().string()), std::string::npos) << errors[0];

    // The store works on, and the next save writes a sound file.
    PlayerPrefs::SetInt("after", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 5);
    // Still the one error from the damaged file: neither the save nor the second load added
    // another.
    EXPECT_EQ(errors.size(), 1u);
  }
}

TEST_F(PlayerPrefsTest, SecondDamagedFileDoesNotOverwriteTheFirst) {
  WritePrefsFile("first damage");
  PlayerPrefs::Reload();
  // Forces the load that moves the first file aside. Without it the second write would replace the
  // first text before it was ever read.
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  WritePrefsFile("second damage");
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));

  std::vector<std::string> contents;
  for (const auto& path : DamagedFiles())
    contents.push_back(ReadPlain(path));
  // Directory iteration has no defined order, so the contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

TEST_F(PlayerPrefsTest, NonFiniteFloatIsRefused) {
  PlayerPrefs::SetFloat("speed", 2.5f);
  PlayerPrefs::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("speed", std::numeric_limits<float>::infinity());
  PlayerPrefs::SetFloat("other", -std::numeric_limits<float>::infinity());
  // The two refused writes left the earlier value in place; a refusal does not clear the key.
  EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 2.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("other"));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].rfind("[PlayerPrefs.SetFloat] speed", 0), 0u) << errors[0];
}

// A save writes only when the file would read back differently from the store; each
// write replaces the file (a new inode), so the inode shows whether one happened.
TEST_F(PlayerPrefsTest, ASaveThatChangesNothingWritesNothing) {
  // Gives 0 when the file cannot be examined, so the check for a non-zero value below also proves
  // that the file exists.
  const auto inode = [this] {
    struct stat info {};
    return ::stat(PrefsFile().c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(std::filesystem::exists(PrefsFile())) << "no preferences, no file";

  PlayerPrefs::SetInt("IsMuteBGM", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const ino_t written = inode();
  ASSERT_NE(written, 0u);
  PlayerPrefs::SetInt("IsMuteBGM", 1);  // the same value again
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(inode(), written);

  PlayerPrefs::Reload();  // read back: the file is what the store holds
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteBGM"), 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(inode(), written);

  PlayerPrefs::SetInt("IsMuteBGM", 0);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_NE(inode(), written);

  // Taken away or changed behind the store's back: written again.
  std::filesystem::remove(PrefsFile());
  // Nothing in the store has changed since the last save, so the decision to write has to take the
  // file on disk into account.
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(ReadPlain(PrefsFile()), "{\n  \"IsMuteBGM\": 0\n}\n");
  WritePrefsFile("{\"IsMuteBGM\": 7}");
  ASSERT_TRUE(PlayerPrefs::Save());
  // The store's 0 replaces the 7 written from outside; the file's value is not merged in.
  EXPECT_EQ(ReadPlain(PrefsFile()), "{\n  \"IsMuteBGM\": 0\n}\n");
}

TEST_F(PlayerPrefsTest, SaveFailureIsReportedAndKeepsTheValues) {
  PlayerPrefs::SetInt("kept", 3);
  // The prefs file name taken by a folder: the rename over it must fail.
  std::filesystem::create_directories(PrefsFile() / "blocker");
  EXPECT_FALSE(PlayerPrefs::Save());
  ASSERT_FALSE(errors.empty());
  // Looks at the last error, and only after making sure there is one, since back() on an empty
  // vector is undefined.
  EXPECT_NE(errors.back().find("[Files.WriteAtomic]"), std::string::npos) << errors.back();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 3);
}

}  // namespace
}  // namespace Engine
