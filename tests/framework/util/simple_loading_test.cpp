#include "framework/util/simple_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace {

using Quillfen::Util::SimpleLoading;
using Quillfen::Util::SimpleLoadingView;

// The loading view from a scratch asset folder holding the real view template and, when
// given, a settings document: the game's own settings snap the cover on at once.
class SimpleLoadingTest : public Testing::EngineTest {
 protected:
  static constexpr const char* kFadingSettings =
      R"({"FullOfScreenInfo": {"Duration_show": 0.25, "Duration_hide": 0.25},
          "PartsOfScreenInfo": {"LoadingIcon": "sprites/ui/spinner", "DirectingSpeed": 1}})";

  void SetUp() override {
    EngineTest::SetUp();
    _scratch = Testing::FreshFolder("simple-loading");
    std::filesystem::create_directories(_scratch / "Quillfen");
    std::filesystem::copy_file(Engine::Paths::AssetRoot() / "SimpleLoadingView.json",
                               _scratch / "SimpleLoadingView.json");
    Engine::Paths::SetAssetRoot(_scratch);
    Engine::Resources::Clear();
    SimpleLoading::Reset();
  }
  void TearDown() override {
    SimpleLoading::Reset();
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    EngineTest::TearDown();
  }
  void WriteSettings(const std::string& text) {
    std::ofstream(_scratch / "Quillfen" / "SimpleLoadingSettings.json") << text;
  }
  void RemoveViewTemplate() { std::filesystem::remove(_scratch / "SimpleLoadingView.json"); }
  // A callback that counts its calls under `name`.
  SimpleLoadingView::Callback Count(const std::string& name) {
    return [this, name] { ++calls[name]; };
  }
  std::map<std::string, int> calls;

 private:
  std::filesystem::path _scratch;
};

TEST_F(SimpleLoadingTest, AHideInterruptsAShowAndFadesOutFromWhereTheCoverWas) {
  WriteSettings(kFadingSettings);
  SimpleLoading::ShowFullOfScreen(Count("a"));
  SimpleLoadingView* view = SimpleLoading::View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(SimpleLoading::IsVisibleFullOfScreen());
  Frames(6);  // a bit over a third of the 0.25 s fade
  const float reached = view->FullOfScreenAlpha();
  EXPECT_GT(reached, 0.3f);
  EXPECT_LT(reached, 0.5f);
  SimpleLoading::HideFullOfScreen(Count("b"));
  EXPECT_EQ(calls["a"], 1) << "the interrupted show calls back at once";
  EXPECT_EQ(calls["b"], 0);
  EXPECT_NEAR(view->FullOfScreenAlpha(), reached, 1e-6f);
  Frames(1);
  EXPECT_LT(view->FullOfScreenAlpha(), reached);
  Frames(16);
  EXPECT_EQ(calls["b"], 1);
  EXPECT_EQ(view->FullOfScreenAlpha(), 0);
  EXPECT_FALSE(SimpleLoading::IsVisibleFullOfScreen());
  // Requests that change nothing call back at once.
  SimpleLoading::HideFullOfScreen(Count("c"));
  EXPECT_EQ(calls["c"], 1);
  SimpleLoading::ShowFullOfScreen(Count("d"));
  SimpleLoading::ShowFullOfScreen(Count("e"));
  EXPECT_EQ(calls["e"], 1);
  Frames(20);
  EXPECT_EQ(calls["d"], 1);
  EXPECT_EQ(view->FullOfScreenAlpha(), 1);
}

TEST_F(SimpleLoadingTest, TheModesExcludeEachOtherAndTheIconTurnsAtItsSpeed) {
  WriteSettings(kFadingSettings);
  SimpleLoading::ShowPartsOfScreen();
  SimpleLoadingView* view = SimpleLoading::View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(SimpleLoading::IsVisiblePartsOfScreen());
  Frames(15);  // a quarter turn clockwise at one turn per second
  EXPECT_NEAR(view->IconAngle(), 270, 1e-2f);
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    ASSERT_GE(view->IconAngle(), 0);
    ASSERT_LT(view->IconAngle(), 360);
  }
  SimpleLoading::ShowFullOfScreen(nullptr);
  EXPECT_FALSE(SimpleLoading::IsVisiblePartsOfScreen()) << "the cover hides the overlay";
  SimpleLoading::ShowPartsOfScreen();
  EXPECT_FALSE(SimpleLoading::IsVisiblePartsOfScreen()) << "no overlay over the cover";
  SimpleLoading::HidePartsOfScreen();
  EXPECT_TRUE(SimpleLoading::IsVisibleFullOfScreen());
}

TEST_F(SimpleLoadingTest, WithoutSettingsEveryRequestSaysSoAndTheDefaultsApply) {
  SimpleLoading::ShowPartsOfScreen();
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[SimpleLoading.InitSettings] 셋팅 파일을 로드하지 못했습니다."));
  SimpleLoadingView* view = SimpleLoading::View();
  ASSERT_NE(view, nullptr);
  Frames(10);
  EXPECT_EQ(view->IconAngle(), 0) << "no settings, no motion";
  logs.clear();
  SimpleLoading::ShowFullOfScreen(Count("a"));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[SimpleLoading.InitSettings]"));
  Frames(14);
  EXPECT_EQ(calls["a"], 0);
  Frames(2);
  EXPECT_EQ(calls["a"], 1) << "the default fade is 0.25 s";
  // Without a view template nothing shows, and callbacks still run.
  SimpleLoading::Reset();
  RemoveViewTemplate();
  Engine::Resources::Clear();
  SimpleLoading::ShowFullOfScreen(Count("b"));
  EXPECT_EQ(calls["b"], 1);
  EXPECT_TRUE(
      Logged(Engine::LogType::Error, "[SimpleLoading.InitView] 뷰 프리팹을 로드하지 못했습니다."));
  EXPECT_FALSE(SimpleLoading::IsVisibleFullOfScreen());
}

TEST_F(SimpleLoadingTest, AnInstantCoverCallsBackInTheSameCallAndFadesOut) {
  WriteSettings(R"({"FullOfScreenInfo": {"Duration_show": 0, "Duration_hide": 0.25}})");
  bool covered = false;
  SimpleLoading::ShowFullOfScreen([&covered] {
    covered = true;
    SimpleLoading::HideFullOfScreen(nullptr);  // what was behind has been swapped
  });
  EXPECT_TRUE(covered);
  ASSERT_NE(SimpleLoading::View(), nullptr);
  EXPECT_FLOAT_EQ(SimpleLoading::View()->FullOfScreenAlpha(), 1);
  EXPECT_FALSE(SimpleLoading::IsVisibleFullOfScreen());
  Frames(8);
  EXPECT_GT(SimpleLoading::View()->FullOfScreenAlpha(), 0.3f);
  Frames(10);
  EXPECT_EQ(SimpleLoading::View()->FullOfScreenAlpha(), 0);
}

// Random requests on a live view, some made from inside callbacks and some made while
// the view goes away mid-fade: every callback runs exactly once, and the view ends in
// the state of the last request.
TEST_F(SimpleLoadingTest, EveryCallbackRunsExactlyOnceOverRandomSequences) {
  WriteSettings(kFadingSettings);
  std::mt19937 random(20261224);
  int issued = 0;
  for (int round = 0; round < 40; ++round) {
    SimpleLoading::ShowFullOfScreen(nullptr);
    SimpleLoadingView* view = SimpleLoading::View();
    ASSERT_NE(view, nullptr);
    const int steps = 5 + static_cast<int>(random() % 20);
    for (int step = 0; step < steps; ++step) {
      const unsigned action = random() % 6;
      // The overlay takes no callback, so it takes no number either.
      const std::string name = action == 5 ? std::string() : std::to_string(issued++);
      switch (action) {
        case 0:
        case 1:
          SimpleLoading::ShowFullOfScreen(Count(name));
          break;
        case 2:
        case 3:
          SimpleLoading::HideFullOfScreen(Count(name));
          break;
        case 4: {  // a callback that starts a fade of its own
          const std::string inner = std::to_string(issued++);
          SimpleLoading::HideFullOfScreen([this, name, inner] {
            ++calls[name];
            SimpleLoading::ShowFullOfScreen(Count(inner));
          });
          break;
        }
        case 5:
          SimpleLoading::ShowPartsOfScreen();
          break;
      }
      Frames(static_cast<int>(random() % 12));
    }
    if (round % 3 == 0) {
      Engine::Runtime::Destroy(view->GetGameObject());  // mid-fade, most likely
      Frames(1);
      SimpleLoading::Reset();
    } else if (round % 3 == 1) {
      view->GetGameObject()->SetActive(false);
      view->GetGameObject()->SetActive(true);
    }
    Frames(40);
    // Settled: one fade at most ran to its end, in the direction of the last request.
    if (const SimpleLoadingView* live = SimpleLoading::View()) {
      EXPECT_FALSE(live->IsFading()) << "round " << round;
      EXPECT_EQ(live->FullOfScreenAlpha(), live->IsVisibleFullOfScreen() ? 1.0f : 0.0f)
          << "round " << round;
    }
  }
  ASSERT_GT(issued, 100);
  for (int i = 0; i < issued; ++i)
    EXPECT_EQ(calls[std::to_string(i)], 1) << "callback " << i;
}

}  // namespace
