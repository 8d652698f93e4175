// Labels over world objects: a HUD element converges on its target's projection on the
// canvas, a third of the way per frame at 60 frames per second and at once from 0.05 s.

#include "game/ingame/ui/hud_object.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/ingame/ui/level_hud.h"
#include "tests/game/ingame/ui/ui_test_fixture.h"

namespace Zephlor::InGame::UI {
namespace {

// A camera at the origin looking along +z, a target 10 ahead (the screen's centre on the
// 1080 x 1920 screen), a 720 x 1280 canvas rectangle and a label on it.
constexpr const char* kScene = R"({ "objects": [ { "name": "Root", "children": [
  { "name": "Cam", "components": [ { "type": "Camera" } ] },
  { "name": "Target", "position": [0, 0, 10] },
  { "name": "Canvas",
    "components": [ { "type": "RectTransform", "fields": { "_sizeDelta": [720, 1280] } } ],
    "children": [ { "name": "Label", "components": [
      { "type": "RectTransform", "fields": { "_anchorMin": [0, 0], "_anchorMax": [0, 0] } },
      { "type": "Text" },
      { "type": "LevelHUD", "fields": { "_canvasRect": { "ref": "Root/Canvas" },
                                        "_rectTrans": { "ref": "Root/Canvas/Label" },
                                        "_levelText": { "ref": "Root/Canvas/Label" } } } ] } ] } ] } ] })";

class HUDObjectTest : public Testing::GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    root = Build(kScene);
    ASSERT_NE(root, nullptr);
    hud = Find<LevelHUD>(root, "Canvas/Label");
    target = root->GetTransform()->Find("Target");
    canvas = Find<Engine::RectTransform>(root, "Canvas");
  }
  Engine::Vector3 Position() const { return hud->RectTransform()->AnchoredPosition3D(); }

  Engine::GameObject* root = nullptr;
  LevelHUD* hud = nullptr;
  Engine::Transform* target = nullptr;
  Engine::RectTransform* canvas = nullptr;
};

void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(HUDObjectTest, ConvergesOnTheTargetsProjectionInCanvasUnits) {
  hud->Init(target, canvas);
  Frames(120);
  ExpectNear(Position(), {360, 640, 0});

  // The target moves to the right edge's half-way point; the label follows.
  target->SetPosition({10 * std::tan(glm::radians(30.0f)) * 1080.0f / 1920.0f * 0.5f, 0, 10});
  Frames(120);
  ExpectNear(Position(), {540, 640, 0}, 0.05f);
}

TEST_F(HUDObjectTest, StepIsFrameTimeTimesTwentyAndSlowFramesLandAtOnce) {
  const struct {
    double dt;
    float fraction;
  } cases[] = {{1.0 / 60.0, 1.0f / 3.0f}, {0.025, 0.5f}, {0.05, 1}, {0.1, 1}, {0.3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    hud->Init(target, canvas);  // places once, with the previous frame's time
    hud->RectTransform()->SetAnchoredPosition3D({0, 0, 0});
    Frames(1, c.dt);
    ExpectNear(Position(), Engine::Vector3(360, 640, 0) * c.fraction);
  }
}

TEST_F(HUDObjectTest, OffsetIsAddedInCanvasUnitsAndZComesFromIt) {
  const auto doc = std::string(kScene).replace(std::string(kScene).find("\"_levelText\""), 0,
                                               "\"_posOffset\": [10, -20, 5], ");
  Engine::GameObject* other = Build(doc);
  auto* offsetHud = Find<LevelHUD>(other, "Canvas/Label");
  offsetHud->Init(other->GetTransform()->Find("Target"), nullptr);
  Frames(1, 0.1);
  ExpectNear(offsetHud->RectTransform()->AnchoredPosition3D(), {370, 620, 5});
}

TEST_F(HUDObjectTest, InitWithoutArgumentsKeepsTargetAndCanvasAndPlacesOnce) {
  hud->Init(target, canvas);
  Frames(1, 0.1);
  ExpectNear(Position(), {360, 640, 0});

  // Frame time 0.1 s is still the frame time between frames, so Init lands at once.
  target->SetPosition({0, 10 * std::tan(glm::radians(30.0f)) * 0.5f, 10});
  hud->Init(nullptr, nullptr);
  EXPECT_EQ(hud->TargetTrans(), target);
  ExpectNear(Position(), {360, 960, 0}, 0.05f);
}

TEST_F(HUDObjectTest, WithoutATargetOrWithFollowingOffNothingMoves) {
  hud->RectTransform()->SetAnchoredPosition3D({5, 6, 0});
  hud->Init(nullptr, canvas);
  Frames(3, 0.1);
  ExpectNear(Position(), {5, 6, 0});

  // Following off: only Init places the element.
  const auto doc = std::string(kScene).replace(std::string(kScene).find("\"_levelText\""), 0,
                                               "\"_isTransUpdate\": false, ");
  Engine::GameObject* other = Build(doc);
  auto* still = Find<LevelHUD>(other, "Canvas/Label");
  Engine::Transform* otherTarget = other->GetTransform()->Find("Target");
  still->Init(otherTarget, nullptr);
  ExpectNear(still->RectTransform()->AnchoredPosition3D(), {360, 640, 0});
  otherTarget->SetPosition({1, 1, 10});
  Frames(3, 0.1);
  ExpectNear(still->RectTransform()->AnchoredPosition3D(), {360, 640, 0});
}

TEST_F(HUDObjectTest, LevelLabelShowsDecimalTextAndHidesOnlyTheLabel) {
  auto* label = Find<Engine::Text>(root, "Canvas/Label");
  for (const int value : {0, 7, -12, 2147483647}) {
    hud->SetLevelValue(value);
    EXPECT_EQ(hud->LevelValue(), value);
    EXPECT_EQ(label->GetText(), std::to_string(value));
  }
  hud->SetFontSize(52);
  EXPECT_EQ(label->FontSize(), 52);
  hud->HideText();
  EXPECT_FALSE(label->Enabled());
  EXPECT_TRUE(label->GetGameObject()->ActiveSelf());
  hud->ShowText();
  EXPECT_TRUE(label->Enabled());
}

}  // namespace
}  // namespace Zephlor::InGame::UI
