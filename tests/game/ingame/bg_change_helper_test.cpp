// The background switch: what each switch shows and hides, the sky colour blend and
// its end without a snap, overlapping switches, and the sky material put back at
// release; the stage templates wiring the scenery into the stage.

#include "game/ingame/bg_change_helper.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/render/render_settings.h"
#include "game/common/bg_set_helper.h"
#include "game/common/stage.h"
#include "tests/support/engine_fixture.h"

namespace Zephlor::InGame {
namespace {

using Engine::Color;

void ExpectColor(Color actual, Color expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

class BGChangeHelperTest : public Testing::EngineTest {
 protected:
  const Color kSky{0.2f, 0.5f, 0.9f, 1}, kHorizon{0.8f, 0.9f, 1, 1}, kGround{0.5f, 0.5f, 0.5f, 1};
  const Color kUniSky{0, 0, 0.1f, 1}, kUniHorizon{0.3f, 0.1f, 0.4f, 1}, kUniGround{0, 0, 0, 1};

  void SetUp() override {
    EngineTest::SetUp();
    Engine::Resources::Clear();
    sky = Engine::Material::Load("materials/sky");
    ASSERT_NE(sky, nullptr);
    sky->SetColor("_SkyColor", kSky);
    sky->SetColor("_HorizonColor", kHorizon);
    sky->SetColor("_GroundColor", kGround);
    const auto doc = Engine::Template::FromText("bg", R"({"objects": [{"name": "S", "components": [
        {"type": "BGChangeHelper", "fields": {
          "_universeAnim": {"ref": "S/Universe"}, "_buildingsAnim": {"ref": "S/Buildings"},
          "_usedBGMaterial": "materials/sky", "_changeDuration": 0.5,
          "_universeSkyColor": [0, 0, 0.1], "_universeHorizonColor": [0.3, 0.1, 0.4],
          "_universeGroundColor": [0, 0, 0]}}],
        "children": [
          {"name": "Buildings", "components": [{"type": "Animator", "fields": {
             "_parameters": [{"name": "IsShow", "type": "Bool", "defaultBool": true}]}}]},
          {"name": "Universe", "active": false, "components": [{"type": "Animator"}]}]}]})");
    ASSERT_NE(doc, nullptr);
    root = doc->Instantiate();
    helper = root->GetComponent<BGChangeHelper>();
    buildings = root->GetTransform()->Find("Buildings")->GetGameObject();
    universe = root->GetTransform()->Find("Universe")->GetGameObject();
    helper->Init();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Engine::Resources::Clear();
  }
  bool IsShow() const { return buildings->GetComponent<Engine::Animator>()->GetBool("IsShow"); }

  std::shared_ptr<Engine::Material> sky;
  Engine::GameObject* root = nullptr;
  Engine::GameObject* buildings = nullptr;
  Engine::GameObject* universe = nullptr;
  BGChangeHelper* helper = nullptr;
};

TEST_F(BGChangeHelperTest, GoingToTheUniverseHidesTheBuildingsAtOnceAndBlendsTheSky) {
  helper->ChangeBackGround();
  // Within the call: the look has flipped, the buildings are gone, space is shown.
  EXPECT_TRUE(helper->IsUniverse());
  EXPECT_FALSE(buildings->ActiveSelf());
  EXPECT_FALSE(IsShow());
  EXPECT_TRUE(universe->ActiveSelf());
  ExpectColor(sky->GetColor("_SkyColor"), kSky);  // the first step writes t = 0
  // 0.1 s frames: steps at 0, 0.1 … 0.4 of the 0.5 s blend.
  for (int step = 1; step <= 4; ++step) {
    Frames(1, 0.1);
    const float t = step * 0.2f;
    ExpectColor(sky->GetColor("_SkyColor"), Color::Lerp(kSky, kUniSky, t));
    ExpectColor(sky->GetColor("_HorizonColor"), Color::Lerp(kHorizon, kUniHorizon, t));
    ExpectColor(sky->GetColor("_GroundColor"), Color::Lerp(kGround, kUniGround, t));
  }
  // The blend's last frame shows the universe colours themselves.
  Frames(1, 0.1);
  ExpectColor(sky->GetColor("_SkyColor"), kUniSky);
  ExpectColor(sky->GetColor("_HorizonColor"), kUniHorizon);
  ExpectColor(sky->GetColor("_GroundColor"), kUniGround);
}

TEST_F(BGChangeHelperTest, ComingBackShowsTheBuildingsAndBlendsToTheNormalSky) {
  helper->ChangeBackGround();
  Frames(40);
  helper->ChangeBackGround();
  EXPECT_FALSE(helper->IsUniverse());
  EXPECT_TRUE(buildings->ActiveSelf());
  EXPECT_TRUE(IsShow());
  EXPECT_FALSE(universe->ActiveSelf());
  ExpectColor(sky->GetColor("_SkyColor"), kUniSky);
  Frames(15);  // half way, at 60 frames per second
  ExpectColor(sky->GetColor("_SkyColor"), Color::Lerp(kUniSky, kSky, 0.5f), 1e-4f);
  Frames(14);
  // 29 steps of 1/60 s are 29/30 of the way; the 30th frame ends on the normal sky.
  ExpectColor(sky->GetColor("_SkyColor"), Color::Lerp(kUniSky, kSky, 29.0f / 30.0f), 1e-4f);
  Frames(1);
  ExpectColor(sky->GetColor("_SkyColor"), kSky);
}

TEST_F(BGChangeHelperTest, ReleaseDuringABlendLeavesExactlyTheNormalColours) {
  helper->ChangeBackGround();
  Frames(10);
  helper->Release();
  EXPECT_EQ(sky->GetColor("_SkyColor"), kSky);
  EXPECT_EQ(sky->GetColor("_HorizonColor"), kHorizon);
  EXPECT_EQ(sky->GetColor("_GroundColor"), kGround);
  Frames(30);  // the blend is over: nothing writes the universe colours again
  EXPECT_EQ(sky->GetColor("_SkyColor"), kSky);
  EXPECT_EQ(sky->GetColor("_HorizonColor"), kHorizon);
  EXPECT_EQ(sky->GetColor("_GroundColor"), kGround);
}

TEST_F(BGChangeHelperTest, TwoSwitchesWithinTheBlendRunTwoBlends) {
  helper->ChangeBackGround();
  Frames(5);
  helper->ChangeBackGround();  // back before the first blend ended
  EXPECT_FALSE(helper->IsUniverse());
  EXPECT_TRUE(buildings->ActiveSelf());
  EXPECT_FALSE(universe->ActiveSelf());
  Frames(60);
  // The later blend, back to normal, wrote last.
  ExpectColor(sky->GetColor("_SkyColor"), kSky);
}

TEST_F(BGChangeHelperTest, TheSceneryCityRisesFromTheGroundWhenItComesBack) {
  const auto origin = Engine::Template::Load("prefabs/scenery");
  ASSERT_NE(origin, nullptr);
  Engine::GameObject* scenery = origin->Instantiate();
  ASSERT_NE(scenery, nullptr);
  auto* change = scenery->GetComponent<BGChangeHelper>();
  Engine::Transform* city = scenery->GetTransform()->Find("Buildings");
  Engine::Transform* space = scenery->GetTransform()->Find("Universe");
  change->Init();
  EXPECT_FALSE(space->GetGameObject()->ActiveSelf());
  Frames(5);
  EXPECT_EQ(city->LocalScale().y, 1.0f);  // standing from the start
  change->ChangeBackGround();
  EXPECT_FALSE(city->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(space->GetGameObject()->ActiveSelf());
  Frames(60);
  change->ChangeBackGround();
  Frames(3);
  const float early = city->LocalScale().y;
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 0.5f);
  Frames(12);
  EXPECT_GT(city->LocalScale().y, early);
  Frames(30);
  EXPECT_EQ(city->LocalScale().y, 1.0f);
  EXPECT_TRUE(logs.empty());
}

TEST_F(BGChangeHelperTest, TheStageTemplatesWireTheSceneryIntoTheStage) {
  for (const char* path : {"stages/stage_01", "stages/stage_02", "stages/stage_03",
                           "stages/stage_04", "stages/stage_05"}) {
    SCOPED_TRACE(path);
    Engine::RenderSettings::SetSkybox(nullptr);
    Engine::Resources::Clear();
    const auto origin = Engine::Template::Load(path);
    ASSERT_NE(origin, nullptr);
    Engine::GameObject* go = origin->Instantiate();
    ASSERT_NE(go, nullptr);
    auto* stage = go->GetComponent<Common::Stage>();
    ASSERT_NE(stage, nullptr);
    logs.clear();
    stage->Init(true);
    // The lighting set and the background switch were set up: the stage went on.
    EXPECT_FALSE(Logged(Engine::LogType::Warning, "backgroundSet"));
    EXPECT_FALSE(Logged(Engine::LogType::Warning, "bgChangeHelper"));
    const auto set = Common::StageLightSetting::Load(
        std::string("lightsettings/") +
        std::array{"day", "dusk", "night", "mint"}[Common::BGSetHelper::LightSettingIndex()]);
    const auto lit = Engine::Material::Load("materials/sky")->GetColor("_SkyColor");
    EXPECT_EQ(lit, set->SkyboxMaterial()->GetColor("_SkyColor"));
    auto* change = go->GetComponentInChildren<BGChangeHelper>();
    ASSERT_NE(change, nullptr);
    change->ChangeBackGround();
    Frames(10);
    stage->Release();
    // The stage's own set is the normal look the release puts back.
    EXPECT_EQ(Engine::Material::Load("materials/sky")->GetColor("_SkyColor"), lit);
    Frames(1);
  }
}

}  // namespace
}  // namespace Zephlor::InGame
