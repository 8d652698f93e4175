// The charge gauge, the head gauge and its variants, and the level texts, on the stage
// interface's own template.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/ingame/ui/gauge_ui.h"
#include "game/ingame/ui/head_gauge_ui.h"
#include "game/ingame/ui/level_up_effector.h"
#include "game/ingame/ui/stage_ui.h"
#include "tests/game/ingame/ui/ui_test_fixture.h"

namespace Zephlor::InGame::UI {
namespace {

using Type = Common::MergeTypeHelper::MechanicType;
// Stands for a broken ratio such as 0 / 0. The gauges must show it as empty and not pass it on to
// a position or size.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const char* const kBar = "Canvas/HUDPanel/HeadGauge/Bar";
const char* const kRadial = "Canvas/HUDPanel/HeadGauge/Radial";

// Each test works on a fresh copy of the stage interface and reads results back from the objects
// the gauges move, fill or write to. The charge gauge is usable at once, while the head gauge
// shows neither variant until InitHeadGauge has chosen a mechanic type and set it up.
class GaugesTest : public Testing::GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    MakeUI();
  }
  // A fresh copy of the interface.
  void MakeUI() {
    // Also called in the middle of a test to start over. The pointers below then refer to the new
    // copy, so anything looked up in the old one has to be found again.
    const auto origin = Engine::Template::Load("ui/stage_ui");
    ASSERT_NE(origin, nullptr);
    ui = origin->Instantiate();
    ASSERT_NE(ui, nullptr);
    gauge = Find<GaugeUI>(ui, "Canvas/Safe/ChargeGauge");
    headGauge = Find<HeadGaugeUI>(ui, "Canvas/HUDPanel/HeadGauge");
  }
  // A head gauge set up with `type` active.
  void InitHeadGauge(Type type) {
    // The order matters: the head gauge picks its variant from the active mechanic type, so the
    // type must be settled before its Init runs.
    Common::MergeTypeHelper::SetTypeOverride(type);
    Common::MergeTypeHelper::Init();
    headGauge->Init();
  }

  Engine::GameObject* ui = nullptr;
  GaugeUI* gauge = nullptr;
  HeadGaugeUI* headGauge = nullptr;
};

TEST_F(GaugesTest, ChargeGaugeMarkersSlideUpTheTrackHeldToItsEnds) {
  const auto* fill = Find<Engine::RectTransform>(ui, "Canvas/Safe/ChargeGauge/Fill");
  const auto* limit = Find<Engine::RectTransform>(ui, "Canvas/Safe/ChargeGauge/LimitLine");
  // The track is 280 high and the value is held between 0 and 1 first: 0.5 gives 140, 1.7 gives
  // 280 as 1 does, and -1 and NaN both give 0.
  const struct {
    float value, y;
  } cases[] = {{0.5f, 140}, {1.7f, 280}, {-1, 0}, {0, 0}, {1, 280}, {kNaN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    gauge->SetFillGauge(c.value);
    gauge->SetLimitLine(c.value);
    EXPECT_EQ(fill->AnchoredPosition3D(), Engine::Vector3(0, c.y, 0));
    EXPECT_EQ(limit->AnchoredPosition3D(), Engine::Vector3(0, c.y, 0));
  }
  gauge->SetLimitLevelText(25);
  EXPECT_EQ(Find<Engine::Text>(ui, "Canvas/Safe/ChargeGauge/LimitText")->GetText(), "25");
  EXPECT_EQ(gauge->LevelUpEffector(), Find<LevelUpEffector>(ui, "Canvas/Safe/ChargeGauge/Effects"));
}

TEST_F(GaugesTest, HeadGaugeAdoptsTheVariantOfTheMechanicType) {
  const struct {
    Type type;
    int variant;
    const char* path;
  } cases[] = {{Type::A_Speed, 0, kBar},
               {Type::B_Base, 0, kBar},
               {Type::C_Limit, 1, kRadial},
               {Type::D_BodyShoot, 1, kRadial}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Engine::EnumName(c.type));
    // A new copy for each type, because a variant adopted in the case before would still be
    // showing and the two hidden checks would fail.
    MakeUI();
    EXPECT_FALSE(Shown(ui, kBar));
    EXPECT_FALSE(Shown(ui, kRadial));
    InitHeadGauge(c.type);
    EXPECT_EQ(headGauge->AdoptedVariant(), c.variant);
    EXPECT_TRUE(Shown(ui, c.path));
    EXPECT_EQ(headGauge->GaugeHUD(), Find<HUDObject>(ui, c.path));
    // The effector has to be the one under the adopted variant, since texts under the hidden
    // variant would not be seen.
    EXPECT_EQ(headGauge->LevelUpEffector(),
              Find<LevelUpEffector>(ui, std::string(c.path) + "/Effects"));
  }
}

TEST_F(GaugesTest, TargetSetBeforeInitCarriesOverToTheVariant) {
  Engine::GameObject* head = Engine::GameObject::Create("Head");
  auto* stageUI = Find<StageUI>(ui);
  // The head gauge has no variant yet, so the target has to be held until Init can hand it on.
  stageUI->SetGaugeTarget(head->GetTransform());
  InitHeadGauge(Type::C_Limit);
  EXPECT_EQ(Find<HUDObject>(ui, kRadial)->TargetTrans(), head->GetTransform());
  // And after Init the target goes to the adopted variant.
  Engine::GameObject* next = Engine::GameObject::Create("NextHead");
  stageUI->SetGaugeTarget(next->GetTransform());
  EXPECT_EQ(Find<HUDObject>(ui, kRadial)->TargetTrans(), next->GetTransform());
}

TEST_F(GaugesTest, RadialFillTurnsFullColourFromPointNineNineAndShowsTheLimit) {
  InitHeadGauge(Type::D_BodyShoot);
  auto* fill = Find<Engine::Image>(ui, std::string(kRadial) + "/Fill");
  const Engine::Color fillColor{1, 0xD2 / 255.0f, 0x3F / 255.0f, 1};
  const Engine::Color fullColor{1, 0x4D / 255.0f, 0x4D / 255.0f, 1};
  // 0.989 and 0.99 sit on either side of the colour change. Values outside 0 to 1 are held to that
  // range, so 1.5 fills to 1 in the full colour and -0.5 empties the ring.
  const struct {
    float value, amount;
    bool full;
  } cases[] = {{0.5f, 0.5f, false}, {0.989f, 0.989f, false}, {0.99f, 0.99f, true},
               {1, 1, true},        {1.5f, 1, true},         {-0.5f, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    headGauge->SetFillGauge_Circle(c.value);
    EXPECT_FLOAT_EQ(fill->FillAmount(), c.amount);
    const Engine::Color color = fill->GetColor();
    const Engine::Color want = c.full ? fullColor : fillColor;
    // Red is 1 in both colours, so green and blue are what tell them apart.
    EXPECT_NEAR(color.g, want.g, 1e-3f);
    EXPECT_NEAR(color.b, want.b, 1e-3f);
  }
  headGauge->SetLimitLevel(25);
  EXPECT_EQ(Find<Engine::Text>(ui, std::string(kRadial) + "/Level")->GetText(), "MAX 25");
}

TEST_F(GaugesTest, BarVariantFillsItsHeightAndHasNoRadialOrLabel) {
  InitHeadGauge(Type::A_Speed);
  const auto* bar = Find<Engine::RectTransform>(ui, std::string(kBar) + "/Fill");
  // The bar is 165 high when full, so 0.2 gives 33. 2 is held to 165, and -3 and NaN give 0, while
  // the width stays at 44 throughout.
  const struct {
    float value, height;
  } cases[] = {{0.2f, 33}, {1, 165}, {2, 165}, {-3, 0}, {kNaN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    headGauge->SetFillGauge(c.value);
    EXPECT_NEAR(bar->Rect().width, 44, 1e-4f);
    EXPECT_NEAR(bar->Rect().height, c.height, 1e-4f);
  }
  // The bar variant carries no radial image and no label: both calls do nothing.
  const auto* radialFill = Find<Engine::Image>(ui, std::string(kRadial) + "/Fill");
  const float before = radialFill->FillAmount();
  headGauge->SetFillGauge_Circle(0.7f);
  headGauge->SetLimitLevel(9);
  EXPECT_EQ(radialFill->FillAmount(), before);
  // Had the call reached the hidden radial variant, its label would read MAX 9.
  EXPECT_EQ(Find<Engine::Text>(ui, std::string(kRadial) + "/Level")->GetText(), "MAX 0");
}

TEST_F(GaugesTest, GaugeScaleRunsFromMinimumToMaximum) {
  InitHeadGauge(Type::C_Limit);
  const Engine::Transform* gaugeObject = ui->GetTransform()->Find(kRadial);
  // The scale runs from 0.8 to 1.3, so 0.5 gives 0.8 + 0.5 * 0.5 = 1.05. 4 and -1 are held to the
  // ends, and z stays at 1.
  const struct {
    float value;
    Engine::Vector3 scale;
  } cases[] = {{0, {0.8f, 0.8f, 1}},
               {0.5f, {1.05f, 1.05f, 1}},
               {1, {1.3f, 1.3f, 1}},
               {4, {1.3f, 1.3f, 1}},
               {-1, {0.8f, 0.8f, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Find<StageUI>(ui)->SetHeadGaugeScale(c.value);
    const Engine::Vector3 s = gaugeObject->LocalScale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-5f);
    EXPECT_NEAR(s.y, c.scale.y, 1e-5f);
    EXPECT_NEAR(s.z, c.scale.z, 1e-5f);
  }
}

// The level texts of every effector of the template: their wording, that they rise and
// fade during their one second, that they are gone after it, and that a text shown
// again is one of those, looking as it did the first time.
TEST_F(GaugesTest, LevelTextsShowTheirValueRiseFadeAndGoAfterOneSecond) {
  InitHeadGauge(Type::C_Limit);  // texts under a hidden variant would not move
  auto* effector = headGauge->LevelUpEffector();
  ASSERT_NE(effector, nullptr);
  Engine::Transform* point = effector->GetTransform();
  // Counts active texts only, because a text that has gone stays under the point as an inactive
  // child. They come back in child order, which here is the order in which they were shown.
  const auto spawned = [&] {
    std::vector<Engine::Text*> texts;
    for (int i = 0; i < point->ChildCount(); ++i)
      if (auto* t = point->GetChild(i)->GetGameObject()->GetComponent<Engine::Text>();
          t && t->GetGameObject()->ActiveInHierarchy())
        texts.push_back(t);
    return texts;
  };
  effector->ShowUpEffect(3);
  effector->ShowUpEffect(0);
  effector->ShowDownEffect(-2);
  effector->ShowSpeedUpEffect();
  effector->ShowSpeedDownEffect();
  std::vector<Engine::Text*> texts = spawned();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0]->GetText(), "+3");
  EXPECT_EQ(texts[1]->GetText(), "+0");
  EXPECT_EQ(texts[2]->GetText(), "-2");
  EXPECT_EQ(texts[3]->GetText(), "SPEED UP!");
  EXPECT_EQ(texts[4]->GetText(), "SPEED DOWN");
  EXPECT_NE(texts[0]->GetColor().g, texts[2]->GetColor().g) << "gains and losses differ in colour";
  EXPECT_EQ(texts[0]->GetTransform()->LocalScale(), Engine::Vector3(1, 1, 1));

  // The starting height and opacity are read one frame after showing. The reused text at the end
  // is read after one frame too, so the two can be compared exactly.
  Frames(1);
  const float startY = texts[0]->GetRectTransform()->AnchoredPosition().y;
  const float startAlpha = texts[0]->GetColor().a;
  // Now 45 frames in, or 0.75 s: the text must have climbed more than 50 units and lost over a
  // fifth of its opacity. The 16 frames further on bring it to 61, just past the full second.
  Frames(44);
  EXPECT_GT(texts[0]->GetRectTransform()->AnchoredPosition().y, startY + 50);
  EXPECT_LT(texts[0]->GetColor().a, startAlpha * 0.8f);
  EXPECT_EQ(spawned().size(), 5u) << "alive until the second is over";
  Frames(16);
  EXPECT_TRUE(spawned().empty());

  // Taken after the texts have gone but while their objects remain. An unchanged count after the
  // next call shows that one of them was used again.
  const int children = point->ChildCount();
  effector->ShowUpEffect(7);
  texts = spawned();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(point->ChildCount(), children) << "a text that went is shown again";
  EXPECT_EQ(texts[0]->GetText(), "+7");
  // Later siblings are drawn on top, so a reused text has to move to the end of the list or it
  // could lie under the others.
  EXPECT_EQ(point->GetChild(point->ChildCount() - 1), texts[0]->GetTransform())
      << "drawn over the others, as a new copy is";
  Frames(1);
  // Exact equality shows that the height and fade of the earlier run were fully reset before the
  // text was shown again.
  EXPECT_EQ(texts[0]->GetRectTransform()->AnchoredPosition().y, startY);
  EXPECT_EQ(texts[0]->GetColor().a, startAlpha);
}

TEST_F(GaugesTest, EffectorWithoutTemplateOrPointWarnsAndSpawnsNothing) {
  // This effector has none of its fields set, so there is nothing to copy and nowhere to put it.
  // The call must leave a warning and return without adding a child.
  Engine::GameObject* bare = Build(
      R"({ "objects": [ { "name": "E", "components": [ { "type": "LevelUpEffector" } ] } ] })");
  Find<LevelUpEffector>(bare)->ShowUpEffect(3);
  EXPECT_EQ(bare->GetTransform()->ChildCount(), 0);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[LevelUpEffector - Spawn]"));
}

}  // namespace
}  // namespace Zephlor::InGame::UI
