// Start-up through the logo scene, and error reports from a whole run.

#include <gmock/gmock.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/chat_test_server.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Testing::FreshFolder;
using Testing::ReadText;
using Testing::RunRunner;

Json Dump(const std::string& file) { return Json::parse(ReadText(file), nullptr, false); }

TEST(StartupScenarioTest, TheLogoSceneComesFirstAndHandsOverToTheGame) {
  const std::string folder = FreshFolder("runner-startup");
  struct Case {
    int frames;
    const char* scene;
    bool loaderDone;
  } cases[] = {{60, "LogoScene", false}, {400, "GameScene", true}};
  for (const Case& c : cases) {
    const std::string dump = folder + "/dump" + std::to_string(c.frames) + ".json";
    const auto result = RunRunner("--headless --frames " + std::to_string(c.frames) +
                                  " --data-dir " + folder + "/data" + std::to_string(c.frames) +
                                  " --dump-state " + dump);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    const Json state = Dump(dump);
    EXPECT_EQ(state["scene"], c.scene) << c.frames;
    EXPECT_EQ(state["app"]["initialized"], true) << c.frames;
    EXPECT_EQ(state["app"]["startupFrame"], 10) << c.frames;
    EXPECT_EQ(state["loader"]["done"], c.loaderDone) << c.frames;
    EXPECT_EQ(state["errorReports"], nullptr) << "a release build reports nothing";
  }
}

TEST(StartupScenarioTest, StartingInAnotherSceneStillStartsTheApp) {
  const std::string folder = FreshFolder("runner-startup-scene");
  const auto result = RunRunner("--headless --scene GameScene --frames 20 --data-dir " + folder +
                                "/data --dump-state " + folder + "/dump.json");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const Json state = Dump(folder + "/dump.json");
  EXPECT_EQ(state["scene"], "GameScene");
  EXPECT_EQ(state["app"]["initialized"], true);
  EXPECT_EQ(state["loader"]["done"], false);
}

TEST(StartupScenarioTest, ScriptedPauseReachesTheApp) {
  const std::string folder = FreshFolder("runner-startup-pause");
  Testing::WriteText(folder + "/pause.jsonl", R"({"frame": 20, "pause": true})" "\n");
  const auto result =
      RunRunner("--headless --scene GameScene --frames 30 --data-dir " + folder + "/data" +
                " --script " + folder + "/pause.jsonl --dump-state " + folder + "/dump.json");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(Dump(folder + "/dump.json")["app"]["paused"], true);
}

// Every file under `folder` and the texts given, searched for `secret`.
bool AppearsAnywhere(const std::string& secret, const std::string& folder,
                     const std::vector<std::string>& texts) {
  for (const auto& text : texts)
    if (text.find(secret) != std::string::npos) return true;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && ReadText(entry.path().string()).find(secret) != std::string::npos)
      return true;
  return false;
}

TEST(StartupScenarioTest, DevelopmentRunReportsAScriptedErrorOnceWithItsScreenshot) {
  Testing::ChatTestServer server("ok");
  ASSERT_NE(server.Port(), 0);
  const std::string token = "xoxb-1234567890-0987654321098-c2NlbmFyaW90b2tlbmZvcnRlc3Q";
  const std::string folder = FreshFolder("runner-startup-report");
  Testing::WriteText(folder + "/errors.jsonl", R"({"frame": 30, "error": "[Test] scripted error"}
{"frame": 31, "error": "[Test] scripted error"}
{"frame": 32, "error": "[Test] scripted error"}
)");
  const std::string environment = "RUNNER_CHAT_TOKEN=" + token +
                                  " RUNNER_CHAT_CHANNEL=#runner-errors RUNNER_CHAT_API=" +
                                  server.BaseUrl() + " RUNNER_CA_FILE=" + Testing::TestCa().caFile();
  // A headless frame takes far less than a frame's time, and the replies come in wall-clock
  // time: the run is long enough for both posts on a busy machine.
  const auto result =
      RunRunner("--headless --dev --scene GameScene --frames 30000 --data-dir " + folder + "/data" +
                " --script " + folder + "/errors.jsonl --dump-state " + folder + "/dump.json",
                0, environment);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const Json state = Dump(folder + "/dump.json");
  EXPECT_EQ(state["errorReports"]["sent"], 1);
  EXPECT_EQ(state["errorReports"]["failed"], 0);
  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0]["path"], "/api/chat.postMessage");
  EXPECT_EQ(received[1]["path"], "/api/files.upload");
  EXPECT_EQ(received[1]["fields"]["file"]["head"], "89504e470d0a1a0a");
  EXPECT_FALSE(AppearsAnywhere(token, folder, {result.errorOutput}));
  for (const auto& entry : fs::directory_iterator(folder + "/data"))
    EXPECT_NE(entry.path().extension(), ".png") << "the screenshot is removed after its upload";
}

}  // namespace
