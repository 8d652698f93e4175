// The data folder and the files in it as the runner command meets them: progress that
// cannot be kept is said at start-up, and no file in the folder stops the run.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Testing::FreshFolder;
using Testing::RunRunner;
using Testing::WriteText;

constexpr const char* kPlayerData = "VQBzAGUAcgBEAGEAdABhAA==";

TEST(RunnerDataFolderTest, AFolderThatCannotKeepProgressEndsAHeadlessRunAtOnce) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& scratch)> folder;  // made from a fresh folder
    const char* fault;
  } cases[] = {
      {"a file",
       [](const std::string& scratch) {
         WriteText(scratch + "/file", "in the way");
         return scratch + "/file";
       },
       "cannot be made"},
      {"under /proc", [](const std::string&) { return std::string("/proc/runner-data"); },
       "cannot be made"},
      {"a name longer than the system allows",
       [](const std::string& scratch) { return scratch + "/" + std::string(300, 'n'); },
       "cannot be made"},
      {"the player data file is a folder",
       [](const std::string& scratch) {
         fs::create_directory(scratch + "/" + kPlayerData);
         return scratch;
       },
       "is a folder"},
      {"prefs.json is a folder",
       [](const std::string& scratch) {
         fs::create_directory(scratch + "/prefs.json");
         return scratch;
       },
       "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = c.folder(FreshFolder("runner-data-folder"));
    const auto result = RunRunner("--headless --autoplay --until-stage 2 --seconds 120 --data-dir '" +
                                  folder + "'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.errorOutput, HasSubstr(c.fault));
    EXPECT_THAT(result.errorOutput, HasSubstr("progress could not be kept"));
  }
}

// A FIFO has no end until a writer comes: read as a file it would stop the game before its
// first frame, and saved over at exit it would stop it there.
TEST(RunnerDataFolderTest, AFifoInPlaceOfADataFileDoesNotStopTheRun) {
  for (const char* name : {kPlayerData, "prefs.json"}) {
    SCOPED_TRACE(name);
    const std::string folder = FreshFolder("runner-fifo");
    ASSERT_EQ(::mkfifo((folder + "/" + name).c_str(), 0600), 0);
    const auto result =
        RunRunner("--headless --frames 30 --stage 2 --data-dir " + folder, /*timeoutSeconds=*/60);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_THAT(result.errorOutput, HasSubstr("is not a regular file"));
  }
}

}  // namespace
