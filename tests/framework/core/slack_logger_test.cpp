#include "framework/core/slack_logger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <thread>

#include "engine/core/system_info.h"
#include "tests/support/app_fixture.h"
#include "tests/support/chat_test_server.h"

namespace Quillfen::Core {
namespace {

using BuildTools::BuildSetting;
using Testing::ChatTestServer;

// 57 characters, like the chat service's bot tokens.
const std::string kToken = "xoxb-0000000000-1111111111111-ZmFrZXRva2VuZm9ydGVzdHM9";

class SlackLoggerTest : public Testing::AppTest {
 protected:
  // A development build reporting to `server` (or to `url`).
  App* StartReporting(const std::string& url) {
    ::setenv("RUNNER_CHAT_TOKEN", kToken.c_str(), 1);
    ::setenv("RUNNER_CHAT_CHANNEL", "#runner-errors", 1);
    ::setenv("RUNNER_CHAT_API", url.c_str(), 1);
    BuildSetting::Unload();
    BuildSetting::SetDevOverride(true);
    Engine::WebRequests::SetCaFile(Testing::TestCa().caFile());
    App* app = MakeApp();
    Frames(1);
    return app;
  }
  // Runs frames, pausing between them, until `done` or `seconds` of wall time.
  template <class F>
  static void StepUntil(F done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Runs frames until every report has ended (the reporter's routines are done).
  void Settle(const SlackLogger& reporter, int reports) {
    StepUntil([&] { return reporter.Sent() + reporter.Failed() >= reports; });
    Frames(3 * 60);  // the screenshot's wait and its upload
    StepUntil([] { return Engine::WebRequests::Pending() == 0; });
  }
  int ShotsLeft() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
      if (entry.path().extension() == ".png") ++count;
    return count;
  }
  bool TokenLogged() const {
    for (const auto& m : logs)
      if (m.text.find(kToken) != std::string::npos) return true;
    return false;
  }
};

[[gnu::noinline]] void RaiseError(const std::string& text) { Engine::Debug::LogError(text); }

TEST_F(SlackLoggerTest, AnErrorIsPostedOnceWithItsScreenshotInTheThread) {
  ChatTestServer server("ok");
  ASSERT_NE(server.Port(), 0);
  App* app = StartReporting(server.BaseUrl());
  for (int i = 0; i < 3; ++i) RaiseError("[Stage - Init] something broke");
  Settle(*app->Reporter(), 1);

  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 2u);
  const auto& message = received[0]["fields"];
  EXPECT_EQ(received[0]["path"], "/api/chat.postMessage");
  EXPECT_EQ(message["token"], kToken);
  EXPECT_EQ(message["channel"], "#runner-errors");
  EXPECT_EQ(message["text"], "Exception Occured : aos v" + Engine::SystemInfo::AppVersion() + " Runner");
  EXPECT_EQ(message["icon_emoji"], ":" + BuildSetting::CODE() + ":");
  EXPECT_EQ(message["username"], "Runner");
  const auto attachments = Engine::Json::parse(message["attachments"].get<std::string>());
  ASSERT_EQ(attachments.size(), 5u);
  const char* titles[] = {"Exception type", "Callstack", "Device Name", "Device Model",
                          "Operating System"};
  const char* colors[] = {"ff5040", "50ff40", "5040ff", "5040ff", "5040ff"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(attachments[i]["title"], titles[i]);
    EXPECT_EQ(attachments[i]["color"], colors[i]);
  }
  EXPECT_EQ(attachments[0]["text"], "[Stage - Init] something broke");
  EXPECT_FALSE(attachments[1]["text"].get<std::string>().empty());

  const auto& upload = received[1]["fields"];
  EXPECT_EQ(received[1]["path"], "/api/files.upload");
  EXPECT_EQ(upload["thread_ts"], "1700000000.000001");
  EXPECT_EQ(upload["channels"], "#runner-errors");
  EXPECT_EQ(upload["token"], kToken);
  EXPECT_EQ(upload["file"]["filename"], "screenshot.png");
  EXPECT_EQ(upload["file"]["contentType"], "image/png");
  EXPECT_EQ(upload["file"]["head"], "89504e470d0a1a0a");

  EXPECT_EQ(app->Reporter()->Sent(), 1);
  EXPECT_EQ(app->Reporter()->Failed(), 0);
  EXPECT_EQ(ShotsLeft(), 0);
  EXPECT_FALSE(TokenLogged());
}

TEST_F(SlackLoggerTest, DistinctErrorsAreRateLimitedAndEmptyTracesDoNotMerge) {
  ChatTestServer server("notok");
  ASSERT_NE(server.Port(), 0);
  App* app = StartReporting(server.BaseUrl());
  Engine::Debug::LogException("first", "");
  Engine::Debug::LogException("second", "");
  Engine::Debug::LogException("first", "");
  for (int i = 0; i < 50; ++i) Engine::Debug::LogException("error number " + std::to_string(i), "at");
  Settle(*app->Reporter(), SlackLogger::REPORTS_PER_MINUTE);
  EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(SlackLogger::REPORTS_PER_MINUTE));
  // The reports go out together, so they may arrive in any order.
  const auto received = server.Requests();
  EXPECT_TRUE(std::any_of(received.begin(), received.end(), [](const auto& request) {
    return request["fields"]["attachments"].template get<std::string>().find("\"second\"") !=
           std::string::npos;
  })) << "an empty trace does not merge \"second\" into \"first\"";
  EXPECT_EQ(app->Reporter()->Suppressed(), 52 - SlackLogger::REPORTS_PER_MINUTE);

  // A minute later there is room again; what was suppressed stays reported.
  Frames(61 * 60);
  Engine::Debug::LogException("error number 7", "at");
  Engine::Debug::LogException("a new one", "at");
  Settle(*app->Reporter(), SlackLogger::REPORTS_PER_MINUTE + 1);
  EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(SlackLogger::REPORTS_PER_MINUTE + 1));
}

TEST_F(SlackLoggerTest, FailedReportsUploadNothingAndLeaveNoFile) {
  Engine::WebRequests::SetLimits({.connectTimeout = 2, .totalTimeout = 1.5, .maxInFlight = 8});
  for (const char* mode : {"notok", "nots", "nonjson", "status500", "huge", "hang"}) {
    ChatTestServer server(mode);
    ASSERT_NE(server.Port(), 0);
    Engine::Runtime::Reset();
    App::ResetStatics();
    logs.clear();
    App* app = StartReporting(server.BaseUrl());
    RaiseError("the same error");
    Settle(*app->Reporter(), 1);
    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u) << mode;
    EXPECT_EQ(received[0]["path"], "/api/chat.postMessage") << mode;
    EXPECT_EQ(app->Reporter()->Sent(), 0) << mode;
    EXPECT_EQ(app->Reporter()->Failed(), 1) << mode;
    EXPECT_TRUE(Logged(Engine::LogType::Warning, "[SlackLogger.UploadScreenShot]")) << mode;
    EXPECT_EQ(ShotsLeft(), 0) << mode;
    EXPECT_FALSE(TokenLogged()) << mode;
  }
  Engine::WebRequests::SetLimits({});
}

TEST_F(SlackLoggerTest, WithoutTokenOrInReleaseNothingIsPosted) {
  ChatTestServer server("ok");
  ASSERT_NE(server.Port(), 0);
  // Development, no token: off, said once.
  BuildSetting::SetDevOverride(true);
  ::setenv("RUNNER_CHAT_CHANNEL", "#runner-errors", 1);
  ::setenv("RUNNER_CHAT_API", server.BaseUrl().c_str(), 1);
  BuildSetting::Unload();
  App* app = MakeApp();
  RaiseError("one");
  RaiseError("two");
  Frames(10);
  ASSERT_NE(app->Reporter(), nullptr);
  EXPECT_EQ(app->Reporter()->Enabled(), std::optional<bool>(false));
  int said = 0;
  for (const auto& m : logs) said += m.text.find("error reports are off") != std::string::npos;
  EXPECT_EQ(said, 1);

  // Release, with a token: no reporter at all.
  Engine::Runtime::Reset();
  App::ResetStatics();
  ::setenv("RUNNER_CHAT_TOKEN", kToken.c_str(), 1);
  BuildSetting::SetDevOverride(std::nullopt);
  BuildSetting::Unload();
  app = MakeApp();
  RaiseError("three");
  Frames(10);
  EXPECT_EQ(app->Reporter(), nullptr);
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace Quillfen::Core
