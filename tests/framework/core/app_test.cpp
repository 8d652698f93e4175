/*
 * Drives App through its start-up frame by frame and checks the outcome through a recorder that
 * stands in for the online services. The fixture installs the recorder before each test body;
 * service calls then land in it as JSON lines, which the tests read back as "service.call" names
 * or by field. Tests make an App, run a chosen number of frames, then compare the step reached,
 * the recorded calls or the log. Service, clock, log and App state is static and outlives a single
 * App, so tests that replace it reset it themselves or through the fixture.
 */
#include "framework/core/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/json.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/services/app_analytics_service.h"
#include "engine/services/service_recorder.h"
#include "engine/services/services.h"
#include "framework/core/analytics.h"
#include "framework/core/inapp_review.h"
#include "tests/support/app_fixture.h"

namespace Quillfen::Core {
namespace {

using BuildTools::BuildSetting;

// Gives each test a fresh recorder, since the test framework builds a new fixture object per test;
// line counts therefore start from zero.
class AppStartupTest : public Testing::AppTest {
 protected:
  void SetUp() override {
    Testing::AppTest::SetUp();
    // Installed before the test body makes an App, so that the calls from the earliest start-up
    // frames are caught too.
    Engine::Services::Reset(recorder);
  }
  void TearDown() override {
    // Undone in reverse of SetUp: the services let go of the recorder first and the base fixture
    // is torn down last.
    Engine::Services::Reset();
    Analytics::Reset();
    Testing::AppTest::TearDown();
  }
  // "service.call" of every recorded line, in order.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const std::string& line : recorder->lines) {
      const auto json = Engine::Json::parse(line);
      calls.push_back(json["service"].get<std::string>() + "." + json["call"].get<std::string>());
    }
    return calls;
  }
  std::shared_ptr<Engine::MemoryRecorder> recorder = std::make_shared<Engine::MemoryRecorder>();
};

// An app-analytics service whose dependency check answers only when told to.
class HeldDependencyCheck final : public Engine::AppAnalyticsService {
 public:
  // Keeps a reference to the test's own variable. The test can thus answer the check at a moment
  // it picks, although the service object itself has been handed over to Services.
  explicit HeldDependencyCheck(std::function<void(bool)>& held) : _held(held) {}
  void LogEvent(std::string_view, std::span<const Engine::ServiceParameter>) override {}
  void SetUserProperty(std::string_view, std::string_view) override {}
  void CheckDependencies(std::function<void(bool)> done) override { _held = std::move(done); }

 private:
  std::function<void(bool)>& _held;
};

TEST_F(AppStartupTest, StartupRunsOneStepPerFrameAndIsInitializedFromFrameEight) {
  App* app = MakeApp();
  EXPECT_EQ(App::Instance(), app);
  // -1 means that no start-up frame has run yet; making the App does not run step 0 at once.
  EXPECT_EQ(app->StartupFrame(), -1);
  // After n frames the routine has reached the step of the last of them.
  struct Case {
    int frames, step;
    bool initialized;
  } cases[] = {{1, 0, false}, {2, 1, false}, {3, 2, false}, {5, 4, false},
               {7, 6, false}, {8, 6, false}, {9, 8, true},  {11, 10, true}};
  int ran = 0;
  for (const Case& c : cases) {
    // The table holds totals, so only the difference is run: going from 5 to 7 runs two more
    // frames. After 8 frames the step still reads 6, and the ninth brings both step 8 and the
    // initialized flag.
    Frames(c.frames - ran);
    ran = c.frames;
    EXPECT_EQ(app->StartupFrame(), c.step) << c.frames << " frames";
    EXPECT_EQ(App::IsInitialized(), c.initialized) << c.frames << " frames";
  }
  // Frame 0 keeps the object across scene loads.
  EXPECT_EQ(app->GetGameObject()->GetScene(), Engine::SceneManager::PersistentScene());
}

TEST_F(AppStartupTest, ServicesStartInTheirFramesInOrder) {
  App* app = MakeApp();
  Frames(2);  // frame 1: the social platform starts and the app is activated
  EXPECT_EQ(Calls(), (std::vector<std::string>{"socialPlatform.init", "socialPlatform.activateApp"}));
  Frames(20);
  ASSERT_TRUE(app->IsStartupDone());
  // Frame 4 the tracking switch, frame 6 analytics with its first-open, frame 10 the check.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "socialPlatform.init", "socialPlatform.activateApp",
                         "socialPlatform.setAdvertiserTracking", "gameAnalytics.configureBuild",
                         "gameAnalytics.initialize", "gameAnalytics.design",
                         "gameAnalytics.customDimension01", "appAnalytics.checkDependencies"}));
}

TEST_F(AppStartupTest, OnlyAResumeAfterMoreThanFiveSecondsActivatesTheAppAgain) {
  double now = 100;
  // A hand-driven clock lets the test spend seconds away without waiting. It reads the local by
  // reference, so raising now is enough to move time on.
  Engine::Time::SetRealtimeSource([&now] { return now; });
  MakeApp();
  Frames(22);
  ASSERT_TRUE(App::IsInitialized());
  const auto activations = [this] {
    const std::vector<std::string> calls = Calls();
    return std::count(calls.begin(), calls.end(), "socialPlatform.activateApp");
  };
  const auto before = activations();
  struct Case {
    double seconds;
    bool activates;
  } cases[] = {{4, false}, {6, true}};
  for (const Case& c : cases) {
    // Counted afresh for each absence, because start-up has already activated the app once. The
    // clock goes 100, 104, 110: four seconds away add nothing, the next six add one.
    const auto was = activations();
    Engine::Application::NotifyPause(true);
    now += c.seconds;
    Engine::Application::NotifyPause(false);
    EXPECT_EQ(activations() - was, c.activates ? 1 : 0) << c.seconds << " s away";
  }
  EXPECT_EQ(activations(), before + 1);
  // The source refers to a local of this test, so it is taken out before that local ends.
  Engine::Time::SetRealtimeSource({});
}

TEST_F(AppStartupTest, DependencyWaitGivesUpAfterFifteenSecondsOfUnscaledTime) {
  std::function<void(bool)> held;
  Engine::Services::SetAppAnalytics(std::make_unique<HeldDependencyCheck>(held));
  App* app = MakeApp();
  Engine::Time::SetTimeScale(0);  // game time stands still; the wait must not
  // Eleven frames bring start-up to step 10, where the check is asked and the wait begins.
  Frames(11);
  ASSERT_EQ(app->StartupFrame(), App::LAST_STARTUP_FRAME);
  int frames = 0;
  // The bound turns a wait that never ends into a failed expectation instead of a hung test.
  while (!app->IsStartupDone() && frames < 2000) {
    Frames(1);
    ++frames;
  }
  // Fifteen seconds at 60 frames a second are 900 frames; two either way allow for the frames in
  // which the wait begins and ends.
  EXPECT_NEAR(frames, 15 * 60, 2);
  Engine::Time::SetTimeScale(1);
  // An answer after the give-up reaches only the shared flag.
  ASSERT_TRUE(held);
  held(false);
  Frames(2);
  EXPECT_TRUE(app->IsStartupDone());
}

TEST_F(AppStartupTest, UnavailableDependenciesAreAnErrorAndStartUpGoesOn) {
  std::function<void(bool)> held;
  Engine::Services::SetAppAnalytics(std::make_unique<HeldDependencyCheck>(held));
  App* app = MakeApp();
  Frames(11);
  ASSERT_TRUE(held);
  held(false);
  // Three frames are far below the 900 of the time limit, so start-up can finish here only because
  // the answer came, even though it was a negative one.
  Frames(3);
  EXPECT_TRUE(app->IsStartupDone());
  EXPECT_TRUE(Logged(Engine::LogType::Error, "Could not resolve all Firebase dependencies UnavailableOther"));
}

TEST_F(AppStartupTest, SecondAppDestroysItselfAndLeavesTheFirstInCharge) {
  BuildSetting::SetDevOverride(true);
  App* first = MakeApp("First");
  // Held by Ref rather than by plain pointer, because the object is destroyed during the next
  // frame and the handle must then test as false.
  Engine::Ref<App> second = MakeApp("Second");
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(App::Instance(), first);
  // The log still reaches only live listeners.
  Engine::Debug::LogError("after the duplicate went");
  Frames(1);
  // Two frames have run since the first App was made, so step 1 shows that the duplicate neither
  // restarted nor advanced its start-up.
  EXPECT_EQ(first->StartupFrame(), 1);
}

TEST_F(AppStartupTest, CoroutineWithoutAnAppLogsAndReturnsAnEmptyHandle) {
  // The lambda captures nothing, so the routine does not depend on the temporary closure, which is
  // gone after this statement.
  const auto handle = App::Coroutine([]() -> Engine::Routine { co_return; }());
  EXPECT_FALSE(handle);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[App.Coroutine]"));
}

TEST_F(AppStartupTest, ReleaseBuildKeepsOnlyErrorsDevelopmentKeepsAll) {
  struct Case {
    std::optional<bool> dev;
    bool keepFullLog;
    Engine::LogType filter;
  } cases[] = {
      {std::nullopt, false, Engine::LogType::Error},  // the committed asset: release
      {true, false, Engine::LogType::Log},
      {std::nullopt, true, Engine::LogType::Log},  // --verbose
  };
  for (const Case& c : cases) {
    // Each case starts from a clean runtime and clean statics; otherwise the App of the previous
    // case would still be in charge and the new one would count as a duplicate.
    Engine::Runtime::Reset();
    App::ResetStatics();
    // Put back to Log so that the Error left by the first case cannot carry over into the next.
    Engine::Debug::SetFilterLogType(Engine::LogType::Log);
    BuildSetting::SetDevOverride(c.dev);
    App::SetKeepFullLog(c.keepFullLog);
    // The build override and the log switch are set before this call because the filter is checked
    // straight after it, with no frame run.
    MakeApp();
    EXPECT_EQ(Engine::Debug::FilterLogType(), c.filter);
  }
}

TEST_F(AppStartupTest, EveryErrorReachesTheCrashReporterAsTextAndTraceJoined) {
  App::SetKeepFullLog(true);  // so that messages and warnings reach the receiver too
  MakeApp();
  const auto crashLines = [this] {
    std::vector<std::string> lines;
    for (const std::string& line : recorder->lines) {
      const auto json = Engine::Json::parse(line);
      if (json["service"] == "crashReporting" && json["call"] == "log")
        lines.push_back(json["line"]);
    }
    return lines;
  };
  Engine::Debug::Log("a message");
  Engine::Debug::LogWarning("a warning");
  for (int i = 0; i < 3; ++i) Engine::Debug::LogException("[Test] boom", "at Stage.Init\n");
  // The two adjacent literals form one string, "[Test] boomat Stage.Init" and a newline: text and
  // trace are joined with nothing between them. Three equal lines also show that repeats are not
  // merged and that the message and the warning were left out.
  EXPECT_EQ(crashLines(), std::vector<std::string>(3, "[Test] boom" "at Stage.Init\n"));

  // An error raised on another thread reaches the reporter on the next frame, on this one.
  std::thread([] { Engine::Debug::LogError("[Test] from a worker"); }).join();
  // The worker has been joined, so its error is already logged; the count stays at 3 because
  // delivery waits for the next frame.
  EXPECT_EQ(crashLines().size(), 3u);
  Frames(1);
  ASSERT_EQ(crashLines().size(), 4u);
  // A search backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the trace after it open.
  EXPECT_EQ(crashLines().back().rfind("[Test] from a worker", 0), 0u);
}

TEST_F(AppStartupTest, InappReviewTellsTheAppAnalyticsServiceThePlayerWasAsked) {
  // No App is made here, so the single recorded line comes from this call and not from start-up.
  InappReview::Show();
  ASSERT_EQ(recorder->lines.size(), 1u);
  const auto json = Engine::Json::parse(recorder->lines[0]);
  EXPECT_EQ(json["call"], "logEvent");
  EXPECT_EQ(json["name"], "prompt_ratings");
  EXPECT_FALSE(json.contains("parameters"));
}

TEST_F(AppStartupTest, LanguageIsReadOnceAndStoredWhenChanged) {
  EXPECT_EQ(App::Language(), 10);
  EXPECT_FALSE(App::IsChangedLanguage());
  App::SetLanguage(23);
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("sa_l"), 23);
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("sa_cl"), 1);
  EXPECT_TRUE(App::IsChangedLanguage());
  // The same value again writes nothing.
  Engine::PlayerPrefs::DeleteKey("sa_cl");
  // The key was deleted just before, so a second write would bring it back and be noticed.
  App::SetLanguage(23);
  EXPECT_FALSE(Engine::PlayerPrefs::HasKey("sa_cl"));

  for (const auto& [stored, read] : {std::pair{999, 10}, {-1, 10}, {42, 42}, {0, 0}}) {
    // Without this the language already held in the statics would be returned and the stored
    // number not read. 999 and -1 fall back to 10, while 0 is kept as a valid value and not taken
    // for a missing one.
    App::ResetStatics();
    Engine::PlayerPrefs::SetInt("sa_l", stored);
    EXPECT_EQ(App::Language(), read) << stored;
  }
}

}  // namespace
}  // namespace Quillfen::Core
