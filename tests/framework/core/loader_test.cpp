#include "framework/core/loader.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/texture_2d.h"
#include "engine/assets/template.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/app_fixture.h"

namespace Quillfen::Core {
namespace {

namespace fs = std::filesystem;

// A loader with the logo scene's parts: two logo groups, a bar 736 x 28, one tip.
constexpr const char* kLoaderDocument = R"({ "objects": [ {
  "name": "Loader",
  "components": [ { "type": "Loader", "fields": {
    "_loadingGauge": { "ref": "Loader/Canvas/Bar/Gauge" },
    "_bar": { "ref": "Loader/Canvas/Bar" },
    "_loadingMessage": { "ref": "Loader/Canvas/Bar/Tip" },
    "_loadingMessageSprites": ["sprites/tip"],
    "_logoQuillfenOnly": { "_canvasGroup": { "ref": "Loader/Canvas/Only" },
      "_quillfen": { "_animator": { "ref": "Loader/Canvas/Only/Maker" } } },
    "_logoWithParnter": { "_canvasGroup": { "ref": "Loader/Canvas/Both" },
      "_quillfen": { "_animator": { "ref": "Loader/Canvas/Both/Maker" } },
      "_partner": { "_animator": { "ref": "Loader/Canvas/Both/Partner" },
                    "_mainLogo": { "ref": "Loader/Canvas/Both/Partner" },
                    "_subLogos": [ { "ref": "Loader/Canvas/Both/Partner/Shadow" } ] } } } } ],
  "children": [ { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
    "children": [
      { "name": "Only", "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" } ],
        "children": [ { "name": "Maker", "components": [ { "type": "RectTransform" },
          { "type": "Animator", "fields": { "_states": [ { "name": "Idle" }, { "name": "Logo" } ] } } ] } ] },
      { "name": "Both", "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" } ],
        "children": [
          { "name": "Maker", "components": [ { "type": "RectTransform" },
            { "type": "Animator", "fields": { "_states": [ { "name": "Idle" }, { "name": "Logo" } ] } } ] },
          { "name": "Partner", "components": [ { "type": "RectTransform" }, { "type": "Image" },
            { "type": "Animator", "fields": { "_states": [ { "name": "Idle" }, { "name": "Logo" } ] } } ],
            "children": [ { "name": "Shadow", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] },
      { "name": "Bar", "active": false, "components": [ { "type": "RectTransform" } ],
        "children": [
          { "name": "Gauge", "components": [ { "type": "RectTransform", "fields": { "_sizeDelta": [736, 28] } } ] },
          { "name": "Tip", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] } ]
} ] })";

class LoaderTest : public Testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // An asset folder of its own: the next scene (empty), a tip and the build settings.
    assets = Testing::FreshFolder("runner-loader-assets");
    fs::create_directories(assets + "/scenes");
    fs::create_directories(assets + "/sprites");
    fs::create_directories(assets + "/Quillfen");
    Testing::WriteText(assets + "/scenes/Next.json", R"({ "objects": [] })");
    fs::copy_file(RUNNER_ASSET_DIR "/sprites/logo/tip_1.png", assets + "/sprites/tip.png");
    UsePartner("");
    Engine::Paths::SetAssetRoot(assets);
    Engine::Resources::Clear();
    Engine::SceneManager::SetBuildScenes({"Here", "Next"});
    Loader::ResetStatics();
  }
  void TearDown() override {
    Loader::ResetStatics();
    Engine::Runtime::Reset();
    Engine::Resources::Clear();
    Engine::Paths::SetAssetRoot({});
    Engine::SceneManager::SetBuildScenes({});
    AppTest::TearDown();
  }
  void UsePartner(const std::string& sprite) {
    Testing::WriteText(assets + "/Quillfen/BuildSetting.json",
                       sprite.empty() ? R"({"_dev": true})"
                                      : R"({"_dev": true, "_partnerLogo": ")" + sprite + "\"}");
    BuildTools::BuildSetting::Unload();
  }
  Loader* MakeLoader() {
    auto document = Engine::Template::FromText("loader", kLoaderDocument);
    Engine::GameObject* object = document ? document->Instantiate() : nullptr;
    loader = object != nullptr ? object->GetComponent<Loader>() : nullptr;
    return loader.Get();
  }
  Engine::GameObject* Find(const std::string& path) const {
    Engine::Transform* found = loader->GetTransform()->Find(path);
    return found != nullptr ? found->GetGameObject() : nullptr;
  }
  bool BarShown() const { return Find("Canvas/Bar")->ActiveSelf(); }
  float GaugeWidth() const {
    return Find("Canvas/Bar/Gauge")->GetComponent<Engine::RectTransform>()->SizeDelta().x;
  }
  std::string SceneName() const { return Engine::SceneManager::ActiveScene()->Name(); }
  // Runs frames until `done`, at most `limit`; returns how many ran.
  template <class F>
  static int FramesUntil(F done, int limit = 3000) {
    int frames = 0;
    while (!done() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }

  std::string assets;
  Engine::Ref<Loader> loader;
};

TEST_F(LoaderTest, WithoutPartnerOnlyTheMakerLogoShowsAndPlays) {
  ASSERT_NE(MakeLoader(), nullptr);
  Frames(2);
  EXPECT_TRUE(Find("Canvas/Only")->ActiveSelf());
  EXPECT_FALSE(Find("Canvas/Both")->ActiveSelf());
  EXPECT_TRUE(Find("Canvas/Only/Maker")->GetComponent<Engine::Animator>()->CurrentState().IsName("Logo"));
}

TEST_F(LoaderTest, WithPartnerBothLogosShowAtTheLogosOwnSizeAndPlay) {
  UsePartner("sprites/tip");
  ASSERT_NE(MakeLoader(), nullptr);
  Frames(2);
  EXPECT_FALSE(Find("Canvas/Only")->ActiveSelf());
  EXPECT_TRUE(Find("Canvas/Both")->ActiveSelf());
  for (const char* path : {"Canvas/Both/Maker", "Canvas/Both/Partner"})
    EXPECT_TRUE(Find(path)->GetComponent<Engine::Animator>()->CurrentState().IsName("Logo")) << path;
  const auto tip = Engine::Texture2D::Load("sprites/tip");
  ASSERT_TRUE(tip);
  for (const char* path : {"Canvas/Both/Partner", "Canvas/Both/Partner/Shadow"}) {
    EXPECT_EQ(Find(path)->GetComponent<Engine::Image>()->Sprite(), "sprites/tip") << path;
    EXPECT_EQ(Find(path)->GetComponent<Engine::RectTransform>()->SizeDelta(),
              Engine::Vector2(tip->Width(), tip->Height()))
        << path;
  }
}

TEST_F(LoaderTest, AppReadyAtTheFadeLoadsAtOnceAndFillsFromFifteenInOneSecond) {
  MakeApp();
  ASSERT_NE(MakeLoader(), nullptr);
  int heard = 0;
  Loader::OnLoadComplete().AddListener([&] {
    ++heard;
    EXPECT_EQ(SceneName(), "Next");
  });
  FramesUntil([&] { return BarShown(); });
  // The tip was chosen and the next scene requested in this frame; the bar kept its
  // laid-out size until the first fill step, which ran in the same frame.
  EXPECT_TRUE(Find("Canvas/Bar/Tip")->ActiveSelf());
  EXPECT_EQ(loader->TipIndex(), 0);
  EXPECT_EQ(SceneName(), "Next");
  EXPECT_NEAR(GaugeWidth(), 15 + (736 - 15) / 60.0, 0.5);
  const int fill = FramesUntil([] { return Loader::IsDone(); });
  EXPECT_NEAR(fill, 60, 2);
  EXPECT_EQ(heard, 1);
  Frames(1);
  EXPECT_FALSE(loader) << "the loader removes itself";
  // Too late to wait for: runs at once.
  bool late = false;
  Loader::OnLoadComplete().AddListener([&] { late = true; });
  EXPECT_TRUE(late);
  EXPECT_EQ(heard, 1);
}

TEST_F(LoaderTest, AppReadyTwoSecondsAfterTheFadeLeavesTheBarAtFortyPercent) {
  ASSERT_NE(MakeLoader(), nullptr);
  FramesUntil([&] { return BarShown(); });
  // The app object is initialised in the ninth frame of its start-up.
  Frames(2 * 60 - 9);
  MakeApp();
  float fillBefore = 0;
  FramesUntil([&] {
    if (SceneName() == "Next") return true;
    fillBefore = loader->BarFill();
    return false;
  });
  EXPECT_NEAR(fillBefore, 0.4, 0.01);
  const int rest = FramesUntil([] { return Loader::IsDone(); });
  EXPECT_NEAR(rest, 0.6 * 60, 2) << "the rest at five times the speed";
}

TEST_F(LoaderTest, SceneThatCannotLoadAnnouncesNothing) {
  MakeApp();
  Loader::NextSceneIdx = 7;
  ASSERT_NE(MakeLoader(), nullptr);
  bool heard = false;
  Loader::OnLoadComplete().AddListener([&] { heard = true; });
  Frames(6 * 60);
  EXPECT_FALSE(heard);
  EXPECT_FALSE(Loader::IsDone());
  EXPECT_TRUE(Logged(Engine::LogType::Error, "build index 7 cannot be loaded"));
}

TEST_F(LoaderTest, StartupThatNeverCompletesWarnsOnceAfterThirtySecondsOfFullBar) {
  ASSERT_NE(MakeLoader(), nullptr);
  FramesUntil([&] { return BarShown(); });
  Frames(5 * 60 + 29 * 60);
  EXPECT_FALSE(Logged(Engine::LogType::Warning, "[Loader - CO_Loading]"));
  Frames(2 * 60);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[Loader - CO_Loading]"));
  EXPECT_FLOAT_EQ(loader->BarFill(), 1);
}

}  // namespace
}  // namespace Quillfen::Core
