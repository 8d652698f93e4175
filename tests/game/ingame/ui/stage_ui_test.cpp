// The stage interface on its own template: set-up, the tutorial, level labels, the cheat
// panel's double tap and switches, and the success panel's confetti and Next button.

#include "framework/ui/ui_particle.h"
#include "game/ingame/ui/stage_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "framework/core/user.h"
#include "game/common/stage.h"
#include "game/ingame/ui/cheat_enable_button.h"
#include "game/ingame/ui/cheat_panel.h"
#include "tests/game/ingame/ui/ui_test_fixture.h"
#include "tests/support/process.h"

namespace Zephlor::InGame::UI {
namespace {

using Quillfen::Core::User;
using Type = Common::MergeTypeHelper::MechanicType;

// A stage holding the interface, as the stage templates do.
constexpr const char* kStage = R"({ "objects": [ { "name": "S",
  "components": [ { "type": "Stage", "fields": { "_ui": { "ref": "S/UI" } } } ],
  "children": [ { "name": "Cam", "components": [ { "type": "Camera" } ] },
                { "template": "ui/stage_ui", "name": "UI" } ] } ] })";

class StageUITest : public Testing::GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    User::Init();
    root = Build(kStage);
    ASSERT_NE(root, nullptr);
    stage = Find<Common::Stage>(root);
    stageUI = Find<StageUI>(root, "UI");
    stage->Play([this](bool won) { reports.push_back(won); });
    retry = Find<Engine::Button>(root, "UI/Canvas/Retry");
    retry->OnClick().AddListener([this] { ++retryClicks; });
    Frames(1);
  }
  bool Shown(const std::string& path) const { return GameUITest::Shown(root, "UI/" + path); }
  Engine::Vector2 At(const std::string& path) const { return CentreOf(root, "UI/" + path); }
  // Taps at `p`, then lets `seconds` pass in frames of 1/60 s.
  void TapAndWait(Engine::Vector2 p, double seconds) {
    Tap(p);
    Frames(static_cast<int>(seconds * 60 + 0.5) - 2);
  }

  Engine::GameObject* root = nullptr;
  Common::Stage* stage = nullptr;
  StageUI* stageUI = nullptr;
  Engine::Button* retry = nullptr;
  std::vector<bool> reports;
  int retryClicks = 0;
};

TEST_F(StageUITest, InitPreparesTheCanvasAndOnlyTheTutorialIsShownUntilPlay) {
  stageUI->Init();
  EXPECT_EQ(Find<Engine::Canvas>(root, "UI/Canvas")->WorldCamera().Get(), Engine::Camera::Main());
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Score")->GetText(), "0");
  EXPECT_EQ(stageUI->HeadGaugeUI()->AdoptedVariant(), 1) << "the template's type is C_Limit";
  EXPECT_TRUE(Shown("Canvas/Tutorial"));
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Tutorial/Hint")->GetText(),
            "Hold to charge, drag to steer, release to throw");
  EXPECT_FALSE(Shown("Canvas/Succeed"));
  EXPECT_FALSE(Shown("Canvas/CheatPanel"));
  EXPECT_TRUE(Shown("Canvas/ChargeGauge"));

  stage->OnStart();  // the stage's first touch reaches the interface
  EXPECT_FALSE(Shown("Canvas/Tutorial"));
}

TEST_F(StageUITest, LevelLabelsAreCopiedUnderTheHUDPanelAndFollowTheirTarget) {
  Engine::GameObject* enemy = Engine::GameObject::Create("Enemy");
  enemy->GetTransform()->SetPosition({0, 0, 10});
  LevelHUD* label = stageUI->CreateLevelHUD(enemy->GetTransform());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetTransform()->Parent(), root->GetTransform()->Find("UI/Canvas/HUDPanel"));
  EXPECT_EQ(label->TargetTrans(), enemy->GetTransform());
  label->SetLevelValue(12);
  Frames(60);
  const Engine::Vector3 p = label->RectTransform()->AnchoredPosition3D();
  EXPECT_NEAR(p.x, 540, 0.5f);
  EXPECT_NEAR(p.y, 960, 0.5f);
  EXPECT_NE(stageUI->CreateLevelHUD(enemy->GetTransform()), label) << "a copy each time";
}

TEST_F(StageUITest, SecondTapWithinTheWindowOpensThePanelAndHidesBothGauges) {
  const Engine::Vector2 button = At("Canvas/CheatButton");
  Tap(button);
  EXPECT_FALSE(Shown("Canvas/CheatPanel")) << "a single tap never opens it";
  Tap(button);
  EXPECT_TRUE(Shown("Canvas/CheatPanel"));
  EXPECT_FALSE(Shown("Canvas/ChargeGauge"));
  EXPECT_FALSE(Shown("Canvas/HUDPanel/HeadGauge"));
  EXPECT_TRUE(Logged(Engine::LogType::Log, "치트패널 생성함!"));
  EXPECT_EQ(Find<CheatEnableButton>(root, "UI/Canvas/CheatButton")->ClickCount(), 0);
}

TEST_F(StageUITest, TapsTooFarApartDoNotOpenThePanelUnlessTheUICountsADoubleClick) {
  const Engine::Vector2 button = At("Canvas/CheatButton");
  // 0.35 s apart: two single clicks to the UI, and the window closed after 0.2 s.
  TapAndWait(button, 0.35);
  TapAndWait(button, 0.35);
  EXPECT_FALSE(Shown("Canvas/CheatPanel"));
  // 0.25 s apart: past the window, but the UI's double-click count (0.3 s) gives 2.
  TapAndWait(button, 0.25);
  Tap(button);
  EXPECT_TRUE(Shown("Canvas/CheatPanel"));
}

TEST_F(StageUITest, OwnWindowCountsSingleClicksWithinPointTwoSeconds) {
  auto* button = Find<CheatEnableButton>(root, "UI/Canvas/CheatButton");
  Engine::PointerEventData single;
  single.clickCount = 1;
  button->OnPointerClick(single);
  Frames(15);  // 0.25 s: the count has lapsed
  button->OnPointerClick(single);
  EXPECT_FALSE(Shown("Canvas/CheatPanel"));
  Frames(6);  // 0.1 s
  button->OnPointerClick(single);
  EXPECT_TRUE(Shown("Canvas/CheatPanel"));
}

TEST_F(StageUITest, HighlightShowsOnlyWhileTheHiddenButtonIsHeld) {
  const Engine::Vector2 button = At("Canvas/CheatButton");
  EXPECT_FALSE(Shown("Canvas/CheatButton/Highlight"));
  Down(button);
  Frames(3);
  EXPECT_TRUE(Shown("Canvas/CheatButton/Highlight"));
  Up(button);
  Frames(1);
  EXPECT_FALSE(Shown("Canvas/CheatButton/Highlight"));
}

TEST_F(StageUITest, EachSwitchSetsItsTypeAndStageNumberAndPressesRetry) {
  const struct {
    const char* toggle;
    const char* message;
    Type type;
    int stageNumber;
  } cases[] = {{"A_Speed", "A토글 변경됨.", Type::A_Speed, 1},
               {"B_Base", "B토글 변경됨.", Type::B_Base, 2},
               {"C_Limit", "C토글 변경됨.", Type::C_Limit, 3},
               {"D_BodyShoot", "D토글 변경됨.", Type::D_BodyShoot, 4}};
  User::SetStage(9);
  stageUI->ShowCheatPanel();
  int clicks = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggle);
    Tap(At(std::string("Canvas/CheatPanel/") + c.toggle));
    EXPECT_TRUE(Logged(Engine::LogType::Log, c.message));
    EXPECT_EQ(Common::MergeTypeHelper::Instance()->GameMechanicType(), c.type);
    EXPECT_EQ(User::Stage(), c.stageNumber) << "the template synchronises stages";
    EXPECT_EQ(retryClicks, ++clicks);
  }
  // Without a running stage manager the retry itself can only warn.
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[StageUIControls - RetryStage]"));
}

TEST_F(StageUITest, SuccessPanelStartsTheConfettiAndNextReportsTheWin) {
  std::vector<Engine::ParticleSystem*> confetti;
  root->GetComponentsInChildren(confetti, true);
  // The sparkle of the panel's coins is the canvas's own effect, not confetti.
  std::erase_if(confetti, [](const Engine::ParticleSystem* fx) {
    return fx->GetComponent<Quillfen::UI::UIParticle>() != nullptr;
  });
  ASSERT_EQ(confetti.size(), 2u);
  for (const auto* fx : confetti)
    EXPECT_FALSE(fx->IsPlaying());
  Tap(At("Canvas/Succeed/Next"));
  EXPECT_TRUE(reports.empty()) << "the hidden panel takes no taps";

  // The finish turns the camera: the bursts go where it looks, one on each side.
  Engine::Transform* view = Engine::Camera::Main()->GetTransform();
  view->SetPositionAndRotation({10, 3, 50},
                               Engine::Quaternion(glm::radians(Engine::Vector3(0, 90, 0))));
  stageUI->OnFinishStage();
  EXPECT_TRUE(Shown("Canvas/Succeed"));
  float sides = 0;
  for (const auto* fx : confetti) {
    EXPECT_TRUE(fx->IsPlaying());
    const Engine::Vector3 d = fx->GetTransform()->Position() - view->Position();
    EXPECT_GT(glm::dot(d, view->Forward()), 1) << "in front of the camera";
    EXPECT_LT(std::abs(glm::dot(d, view->Right())), glm::dot(d, view->Forward())) << "in view";
    sides += glm::sign(glm::dot(d, view->Right()));
  }
  EXPECT_EQ(sides, 0) << "one on each side";
  Frames(2);
  for (const auto* fx : confetti)
    EXPECT_GT(fx->ParticleCount(), 0);

  Tap(At("Canvas/Succeed/Next"));
  EXPECT_EQ(reports, std::vector<bool>{true});
}

// With each type not tied to a stage, a switch keeps the stage number; without a retry
// button it still sets the type and warns.
TEST_F(StageUITest, UnsynchronisedSwitchKeepsTheStageNumber) {
  const auto assets = dataDir / "assets";
  std::filesystem::create_directories(assets);
  Testing::WriteText((assets / "MergeTypeHelper.json").string(),
                     R"({ "objects": [ { "name": "MergeTypeHelper", "components": [
                          { "type": "MergeTypeHelper", "fields": {
                            "_playerMergeType": "A_Speed", "_syncronizedStage": false } } ] } ] })");
  Engine::Paths::SetAssetRoot(assets);
  Engine::Resources::Clear();
  Common::MergeTypeHelper::Init();
  User::SetStage(7);
  Engine::GameObject* panelObject = Build(R"({ "objects": [ { "name": "P", "components": [
    { "type": "CheatPanel", "fields": { "_retryStageButton": { "ref": "P/Retry" } } } ],
    "children": [ { "name": "Retry", "components": [ { "type": "Button" } ] } ] } ] })");
  auto* panel = Find<CheatPanel>(panelObject);
  int clicks = 0;
  Find<Engine::Button>(panelObject, "Retry")->OnClick().AddListener([&] { ++clicks; });
  panel->CTypeEnable();
  EXPECT_EQ(Common::MergeTypeHelper::Instance()->GameMechanicType(), Type::C_Limit);
  EXPECT_EQ(User::Stage(), 7);
  EXPECT_EQ(clicks, 1);

  Engine::GameObject* bare =
      Build(R"({ "objects": [ { "name": "P", "components": [ { "type": "CheatPanel" } ] } ] })");
  Find<CheatPanel>(bare)->DTypeEnable();
  EXPECT_EQ(Common::MergeTypeHelper::Instance()->GameMechanicType(), Type::D_BodyShoot);
  EXPECT_TRUE(
      Logged(Engine::LogType::Warning, "[CheatPanel - Enable] _retryStageButton 이 널입니다."));
}

}  // namespace
}  // namespace Zephlor::InGame::UI
