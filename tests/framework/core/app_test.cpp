#include "framework/core/app.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "tests/support/app_fixture.h"

namespace Quillfen::Core {
namespace {

using BuildTools::BuildSetting;

class AppStartupTest : public Testing::AppTest {};

TEST_F(AppStartupTest, StartupRunsOneStepPerFrameAndIsInitializedFromFrameEight) {
  App* app = MakeApp();
  EXPECT_EQ(App::Instance(), app);
  EXPECT_EQ(app->StartupFrame(), -1);
  // After n frames the routine has reached the step of the last of them.
  struct Case {
    int frames, step;
    bool initialized;
  } cases[] = {{1, 0, false}, {2, 1, false}, {3, 2, false}, {5, 4, false},
               {7, 6, false}, {8, 6, false}, {9, 8, true},  {11, 10, true}};
  int ran = 0;
  for (const Case& c : cases) {
    Frames(c.frames - ran);
    ran = c.frames;
    EXPECT_EQ(app->StartupFrame(), c.step) << c.frames << " frames";
    EXPECT_EQ(App::IsInitialized(), c.initialized) << c.frames << " frames";
  }
  // Frame 0 keeps the object across scene loads.
  EXPECT_EQ(app->GetGameObject()->GetScene(), Engine::SceneManager::PersistentScene());
}

TEST_F(AppStartupTest, DependencyWaitGivesUpAfterFifteenSecondsOfUnscaledTime) {
  App* app = MakeApp();
  Engine::Time::SetTimeScale(0);  // game time stands still; the wait must not
  Frames(11);
  ASSERT_EQ(app->StartupFrame(), App::LAST_STARTUP_FRAME);
  int frames = 0;
  while (!app->IsStartupDone() && frames < 2000) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 15 * 60, 2);
  Engine::Time::SetTimeScale(1);
}

TEST_F(AppStartupTest, SecondAppDestroysItselfAndLeavesTheFirstInCharge) {
  BuildSetting::SetDevOverride(true);
  App* first = MakeApp("First");
  Engine::Ref<App> second = MakeApp("Second");
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(App::Instance(), first);
  // The log still reaches only live listeners.
  Engine::Debug::LogError("after the duplicate went");
  Frames(1);
  EXPECT_EQ(first->StartupFrame(), 1);
}

TEST_F(AppStartupTest, CoroutineWithoutAnAppLogsAndReturnsAnEmptyHandle) {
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
    Engine::Runtime::Reset();
    App::ResetStatics();
    Engine::Debug::SetFilterLogType(Engine::LogType::Log);
    BuildSetting::SetDevOverride(c.dev);
    App::SetKeepFullLog(c.keepFullLog);
    MakeApp();
    EXPECT_EQ(Engine::Debug::FilterLogType(), c.filter);
  }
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
  App::SetLanguage(23);
  EXPECT_FALSE(Engine::PlayerPrefs::HasKey("sa_cl"));

  for (const auto& [stored, read] : {std::pair{999, 10}, {-1, 10}, {42, 42}, {0, 0}}) {
    App::ResetStatics();
    Engine::PlayerPrefs::SetInt("sa_l", stored);
    EXPECT_EQ(App::Language(), read) << stored;
  }
}

}  // namespace
}  // namespace Quillfen::Core
