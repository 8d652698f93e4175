// Start-up through the logo scene, and error reports from a whole run.

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "tests/support/chat_test_server.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using Json = Engine::Json;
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

TEST(StartupScenarioTest, TheAnalyticsFileHoldsTheStartUpInItsFramesAndTheErrorsOfARelease) {
  const std::string folder = FreshFolder("runner-startup-order");
  Testing::WriteText(folder + "/error.jsonl", R"({"frame": 200, "error": "[Test] scripted error"})"
                                              "\n");
  const auto result = RunRunner("--headless --frames 400 --data-dir " + folder + "/data" +
                                " --script " + folder + "/error.jsonl");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // Each call's first line: its place in the file and its frame.
  struct First {
    std::size_t place;
    long long frame;
  };
  std::map<std::string, First> firsts;
  std::vector<std::string> crashLines;
  std::istringstream lines(ReadText(folder + "/data/analytics.jsonl"));
  std::size_t place = 0;
  for (std::string line; std::getline(lines, line); ++place) {
    const Json json = Json::parse(line, nullptr, false);
    ASSERT_TRUE(json.is_object()) << line;
    const std::string call = json["service"].get<std::string>() + "." + json["call"].get<std::string>();
    if (call == "crashReporting.log") crashLines.push_back(json["line"]);
    firsts.try_emplace(call, First{place, json["frame"].get<long long>()});
  }
  // Frames counted from the routine's frame 1, which starts the social platform.
  const std::pair<const char*, int> order[] = {
      {"socialPlatform.init", 0},
      {"socialPlatform.activateApp", 0},
      {"socialPlatform.setAdvertiserTracking", 3},
      {"gameAnalytics.configureBuild", 5},
      {"gameAnalytics.initialize", 5},
      {"appAnalytics.checkDependencies", 9}};
  ASSERT_TRUE(firsts.contains(order[0].first));
  const First start = firsts[order[0].first];
  std::size_t previous = 0;
  for (const auto& [call, frame] : order) {
    ASSERT_TRUE(firsts.contains(call)) << call;
    EXPECT_EQ(firsts[call].frame - start.frame, frame) << call;
    EXPECT_GE(firsts[call].place, previous) << call << " comes before the call above it";
    previous = firsts[call].place;
  }
  // A release build hands the error only to the crash reporter: text and trace joined.
  ASSERT_EQ(crashLines.size(), 1u);
  EXPECT_EQ(crashLines[0].rfind("[Test] scripted error", 0), 0u);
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

const std::string kToken = "xoxb-1234567890-0987654321098-c2NlbmFyaW90b2tlbmZvcnRlc3Q";

// A development run against `server` with a token in the environment, raising the same
// error three times; returns the dump.
Json ReportingRun(const Testing::ChatTestServer& server, const std::string& folder,
                  std::string& errorOutput) {
  Testing::WriteText(folder + "/errors.jsonl", R"({"frame": 30, "error": "[Test] scripted error"}
{"frame": 31, "error": "[Test] scripted error"}
{"frame": 32, "error": "[Test] scripted error"}
)");
  const std::string environment = "RUNNER_CHAT_TOKEN=" + kToken +
                                  " RUNNER_CHAT_CHANNEL=#runner-errors RUNNER_CHAT_API=" +
                                  server.BaseUrl() + " RUNNER_CA_FILE=" + Testing::TestCa().caFile();
  // A headless frame takes far less than a frame's time, and the replies come in wall-clock
  // time: the run is long enough for both posts on a busy machine.
  const auto result =
      RunRunner("--headless --dev --scene GameScene --frames 30000 --data-dir " + folder + "/data" +
                " --script " + folder + "/errors.jsonl --dump-state " + folder + "/dump.json",
                0, environment);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  errorOutput = result.errorOutput;
  return Dump(folder + "/dump.json");
}

TEST(StartupScenarioTest, RefusedReportsUploadNothingAndLeaveNoFileOrToken) {
  for (const char* mode : {"notok", "nonjson"}) {
    Testing::ChatTestServer server(mode);
    ASSERT_NE(server.Port(), 0);
    const std::string folder = FreshFolder("runner-startup-refused");
    std::string errorOutput;
    const Json state = ReportingRun(server, folder, errorOutput);
    EXPECT_EQ(state["errorReports"]["sent"], 0) << mode;
    EXPECT_EQ(state["errorReports"]["failed"], 1) << mode;
    EXPECT_EQ(server.Requests().size(), 1u) << mode;
    EXPECT_FALSE(AppearsAnywhere(kToken, folder, {errorOutput})) << mode;
    for (const auto& entry : fs::directory_iterator(folder + "/data"))
      EXPECT_NE(entry.path().extension(), ".png") << mode;
  }
}

TEST(StartupScenarioTest, DevelopmentRunReportsAScriptedErrorOnceWithItsScreenshot) {
  Testing::ChatTestServer server("ok");
  ASSERT_NE(server.Port(), 0);
  const std::string folder = FreshFolder("runner-startup-report");
  std::string errorOutput;
  const Json state = ReportingRun(server, folder, errorOutput);
  EXPECT_EQ(state["errorReports"]["sent"], 1);
  EXPECT_EQ(state["errorReports"]["failed"], 0);
  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0]["path"], "/api/chat.postMessage");
  EXPECT_EQ(received[1]["path"], "/api/files.upload");
  EXPECT_EQ(received[1]["fields"]["file"]["head"], "89504e470d0a1a0a");
  EXPECT_FALSE(AppearsAnywhere(kToken, folder, {errorOutput}));
  for (const auto& entry : fs::directory_iterator(folder + "/data"))
    EXPECT_NE(entry.path().extension(), ".png") << "the screenshot is removed after its upload";
}

}  // namespace
