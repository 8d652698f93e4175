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
#include "engine/core/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "framework/core/audio/audio_manager.h"
#include "framework/core/user.h"
#include "game/common/sfx_manager.h"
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

// Runs the stage interface inside a real stage and records what comes out of it: the win or loss
// reports and the presses of Retry. Tests drive it either by taps on the screen or by calling the
// methods of the interface directly, and then read the objects by their path under "UI".
class StageUITest : public Testing::GameUITest {
 protected:
  void SetUp() override {
    // The base set-up must come first: it points the data path at a fresh folder and resets the
    // player record, so User::Init after it starts from an empty record instead of one left by
    // another test.
    GameUITest::SetUp();
    User::Init();
    root = Build(kStage);
    ASSERT_NE(root, nullptr);
    stage = Find<Common::Stage>(root);
    stageUI = Find<StageUI>(root, "UI");
    // The callback keeps each result in order, so a test can check both that a report came and
    // that it came once.
    stage->Play([this](bool won) { reports.push_back(won); });
    // An extra listener beside whatever the interface itself does on a click; it tells a press
    // that arrived from one that was swallowed by a hidden element or by another one on top.
    retry = Find<Engine::Button>(root, "UI/Canvas/Safe/Retry");
    retry->OnClick().AddListener([this] { ++retryClicks; });
    Frames(1);
  }
  // Declaring Shown here hides the two-argument version of the base class, so the call has to name
  // GameUITest.
  bool Shown(const std::string& path) const { return GameUITest::Shown(root, "UI/" + path); }
  Engine::Vector2 At(const std::string& path) const { return CentreOf(root, "UI/" + path); }
  // Taps at `p`, then lets `seconds` pass in frames of 1/60 s.
  void TapAndWait(Engine::Vector2 p, double seconds) {
    Tap(p);
    // Adding 0.5 before the cast rounds to the nearest frame. The two frames taken off stand for
    // those Tap itself uses, so that `seconds` is measured from one tap to the next: 0.35 s gives
    // 21 - 2 = 19 frames, 0.25 s gives 15 - 2 = 13.
    Frames(static_cast<int>(seconds * 60 + 0.5) - 2);
  }

  Engine::GameObject* root = nullptr;
  Common::Stage* stage = nullptr;
  StageUI* stageUI = nullptr;
  Engine::Button* retry = nullptr;
  // One entry for each report of the stage, true for a win.
  std::vector<bool> reports;
  int retryClicks = 0;
};

TEST_F(StageUITest, InitPreparesTheCanvasAndOnlyTheTutorialIsShownUntilPlay) {
  stageUI->Init();
  EXPECT_EQ(Find<Engine::Canvas>(root, "UI/Canvas")->WorldCamera().Get(), Engine::Camera::Main());
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Safe/Score")->GetText(), "0");
  // The fixture clears the type override, so the type written in the MergeTypeHelper template
  // decides which variant of the gauge is adopted.
  EXPECT_EQ(stageUI->HeadGaugeUI()->AdoptedVariant(), 1) << "the template's type is C_Limit";
  EXPECT_TRUE(Shown("Canvas/Safe/Tutorial"));
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Safe/Tutorial/Hint")->GetText(),
            "Hold to charge, drag to steer, release to throw");
  EXPECT_FALSE(Shown("Canvas/Succeed"));
  EXPECT_FALSE(Shown("Canvas/CheatPanel"));
  EXPECT_TRUE(Shown("Canvas/Safe/ChargeGauge"));

  stage->OnStart();  // the stage's first touch reaches the interface
  EXPECT_FALSE(Shown("Canvas/Safe/Tutorial"));
}

TEST_F(StageUITest, LevelLabelsAreCopiedUnderTheHUDPanelAndFollowTheirTarget) {
  Engine::GameObject* enemy = Engine::GameObject::Create("Enemy");
  // Straight ahead of a camera at the origin, so its projection is the centre of the 1080 x 1920
  // screen, which is (540, 960) in this canvas.
  enemy->GetTransform()->SetPosition({0, 0, 10});
  LevelHUD* label = stageUI->CreateLevelHUD(enemy->GetTransform());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetTransform()->Parent(), root->GetTransform()->Find("UI/Canvas/HUDPanel"));
  EXPECT_EQ(label->TargetTrans(), enemy->GetTransform());
  label->SetLevelValue(12);
  // More than enough to settle: with a third of the way covered per frame, even a gap of 960 units
  // is down to about 0.43 after 19 frames, below the tolerance of 0.5.
  Frames(60);
  const Engine::Vector3 p = label->RectTransform()->AnchoredPosition3D();
  EXPECT_NEAR(p.x, 540, 0.5f);
  EXPECT_NEAR(p.y, 960, 0.5f);
  EXPECT_NE(stageUI->CreateLevelHUD(enemy->GetTransform()), label) << "a copy each time";
}

TEST_F(StageUITest, SecondTapWithinTheWindowOpensThePanelAndHidesBothGauges) {
  const Engine::Vector2 button = At("Canvas/CheatButton");
  // No wait between the two taps, so the second one falls well inside the window.
  Tap(button);
  EXPECT_FALSE(Shown("Canvas/CheatPanel")) << "a single tap never opens it";
  Tap(button);
  EXPECT_TRUE(Shown("Canvas/CheatPanel"));
  EXPECT_FALSE(Shown("Canvas/Safe/ChargeGauge"));
  EXPECT_FALSE(Shown("Canvas/HUDPanel/HeadGauge"));
  EXPECT_TRUE(Logged(Engine::LogType::Log, "치트패널 생성함!"));
  // Opening the panel also clears the count; otherwise the next single tap would continue the old
  // one.
  EXPECT_EQ(Find<CheatEnableButton>(root, "UI/Canvas/CheatButton")->ClickCount(), 0);
}

TEST_F(StageUITest, TapsTooFarApartDoNotOpenThePanelUnlessTheUICountsADoubleClick) {
  const Engine::Vector2 button = At("Canvas/CheatButton");
  // 0.35 s apart: two single clicks to the UI, and the window closed after 0.2 s.
  TapAndWait(button, 0.35);
  // The wait after this tap matters as well: it lets the count lapse, so the next tap starts a new
  // pair and is not taken as the second of this one.
  TapAndWait(button, 0.35);
  EXPECT_FALSE(Shown("Canvas/CheatPanel"));
  // 0.25 s apart: past the window, but the UI's double-click count (0.3 s) gives 2.
  TapAndWait(button, 0.25);
  Tap(button);
  EXPECT_TRUE(Shown("Canvas/CheatPanel"));
}

// Calls the click handler directly with a click count of 1, which rules out the UI's own
// double-click count and leaves only the button's window to open the panel.
TEST_F(StageUITest, OwnWindowCountsSingleClicksWithinPointTwoSeconds) {
  auto* button = Find<CheatEnableButton>(root, "UI/Canvas/CheatButton");
  Engine::PointerEventData single;
  single.clickCount = 1;
  button->OnPointerClick(single);
  Frames(15);  // 0.25 s: the count has lapsed
  // Comes too late to complete the first click, but it opens a new window, and the click 0.1 s
  // later completes that one.
  button->OnPointerClick(single);
  EXPECT_FALSE(Shown("Canvas/CheatPanel"));
  Frames(6);  // 0.1 s
  button->OnPointerClick(single);
  EXPECT_TRUE(Shown("Canvas/CheatPanel"));
}

TEST_F(StageUITest, HighlightShowsOnlyWhileTheHiddenButtonIsHeld) {
  const Engine::Vector2 button = At("Canvas/CheatButton");
  EXPECT_FALSE(Shown("Canvas/CheatButton/Highlight"));
  // Press and release are sent separately here, because the highlight has to be seen between them.
  Down(button);
  Frames(3);
  EXPECT_TRUE(Shown("Canvas/CheatButton/Highlight"));
  Up(button);
  Frames(1);
  EXPECT_FALSE(Shown("Canvas/CheatButton/Highlight"));
}

TEST_F(StageUITest, EachSwitchSetsItsTypeAndStageNumberAndPressesRetry) {
  // The order makes each switch a real change: the template starts at C_Limit, so A comes first
  // and C is reached from B.
  const struct {
    const char* toggle;
    const char* message;
    Type type;
    int stageNumber;
  } cases[] = {{"A_Speed", "A토글 변경됨.", Type::A_Speed, 1},
               {"B_Base", "B토글 변경됨.", Type::B_Base, 2},
               {"C_Limit", "C토글 변경됨.", Type::C_Limit, 3},
               {"D_BodyShoot", "D토글 변경됨.", Type::D_BodyShoot, 4}};
  // A number none of the switches sets, so the first case can't pass on a stage number that was
  // already there.
  User::SetStage(9);
  stageUI->ShowCheatPanel();
  int clicks = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggle);
    Tap(At(std::string("Canvas/CheatPanel/") + c.toggle));
    EXPECT_TRUE(Logged(Engine::LogType::Log, c.message));
    EXPECT_EQ(Common::MergeTypeHelper::Instance()->GameMechanicType(), c.type);
    EXPECT_EQ(User::Stage(), c.stageNumber) << "the template synchronises stages";
    // The expected count grows by one per case, so a switch that presses Retry twice, or not at
    // all, fails in its own case.
    EXPECT_EQ(retryClicks, ++clicks);
  }
  // Without a running stage manager the retry itself can only warn.
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[StageUIControls - RetryStage]"));
}

TEST_F(StageUITest, SuccessPanelStartsTheConfettiAndNextReportsTheWin) {
  // The effects are gathered from the whole stage and not by path, so the effects drawn on the
  // canvas have to be taken out before the two bursts can be counted.
  std::vector<Engine::ParticleSystem*> confetti;
  root->GetComponentsInChildren(confetti, true);
  // The sparkle of the panel's coins is the canvas's own effect, not confetti.
  std::erase_if(confetti, [](const Engine::ParticleSystem* fx) {
    return fx->GetComponent<Quillfen::UI::UIParticle>() != nullptr;
  });
  ASSERT_EQ(confetti.size(), 2u);
  for (const auto* fx : confetti)
    EXPECT_FALSE(fx->IsPlaying());
  // The same tap is made again after the finish, where it does report; here it shows that the
  // panel must be open first.
  Tap(At("Canvas/Succeed/Next"));
  EXPECT_TRUE(reports.empty()) << "the hidden panel takes no taps";

  // The finish turns the camera: the bursts go where it looks, one on each side.
  Engine::Transform* view = Engine::Camera::Main()->GetTransform();
  // Moved off the origin and turned by 90 degrees, the camera looks along +x. Bursts placed at
  // fixed world positions, or along the world's z axis, would fail the checks below.
  view->SetPositionAndRotation({10, 3, 50},
                               Engine::Quaternion(glm::radians(Engine::Vector3(0, 90, 0))));
  stageUI->OnFinishStage();
  EXPECT_TRUE(Shown("Canvas/Succeed"));
  float sides = 0;
  for (const auto* fx : confetti) {
    EXPECT_TRUE(fx->IsPlaying());
    // The offset from the camera is split into a part along the view and a part across it. A burst
    // at (15, 3, 48), for example, has d = (5, 0, -2): 5 ahead, which is more than 1, and 2 to the
    // side, which is less than 5.
    const Engine::Vector3 d = fx->GetTransform()->Position() - view->Position();
    EXPECT_GT(glm::dot(d, view->Forward()), 1) << "in front of the camera";
    EXPECT_LT(std::abs(glm::dot(d, view->Right())), glm::dot(d, view->Forward())) << "in view";
    // Adds 1 for a burst on the right and -1 for one on the left, so one on each side gives 0 and
    // two on the same side give 2 or -2.
    sides += glm::sign(glm::dot(d, view->Right()));
  }
  EXPECT_EQ(sides, 0) << "one on each side";
  // Playing alone doesn't prove that anything is emitted; a little time has to pass before
  // particles can be counted.
  Frames(2);
  for (const auto* fx : confetti)
    EXPECT_GT(fx->ParticleCount(), 0);

  Tap(At("Canvas/Succeed/Next"));
  // Compares the whole list, so a second report or a loss beside the win would fail too.
  EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(StageUITest, TheSoundSwitchMutesTheMusicAndEveryEffectAndShowsWhich) {
  using Quillfen::Core::Audio::AudioManager;
  Engine::PlayerPrefs::Reload();  // this test's own data folder
  auto* icon = Find<Engine::Image>(root, "UI/Canvas/Safe/Sound/Icon");
  ASSERT_NE(icon, nullptr);
  Frames(1);
  EXPECT_EQ(icon->Sprite(), "sprites/ui/sound_on");
  Common::SfxManager* sfx = Common::SfxManager::Instance();
  ASSERT_NE(sfx, nullptr);
  // Started before the switch is pressed, because the mute has to reach a source that is already
  // playing and not just the sounds played later.
  sfx->PlaySound(Common::SfxManager::SoundKey::ChargeHead);
  auto* charge = sfx->GetTransform()->GetChild(0)->GetComponent<Engine::AudioSource>();
  EXPECT_FALSE(charge->Mute());

  Tap(At("Canvas/Safe/Sound"));
  EXPECT_TRUE(AudioManager::IsMuteBGM());
  EXPECT_TRUE(AudioManager::IsMuteSFX());
  EXPECT_EQ(icon->Sprite(), "sprites/ui/sound_off");
  EXPECT_TRUE(charge->Mute());  // the game's own effect, already playing, too
  EXPECT_TRUE(AudioManager::Current()->BGM()->Mute());
  EXPECT_TRUE(AudioManager::Current()->SFXPool()[0]->Mute());
  // Reading the stored settings again drops a value held only in memory, so the mute is still set
  // afterwards only if the tap saved it.
  Engine::PlayerPrefs::Reload();  // on disk at once
  EXPECT_TRUE(AudioManager::IsMuteSFX());

  Tap(At("Canvas/Safe/Sound"));
  EXPECT_FALSE(AudioManager::IsMuteBGM());
  EXPECT_FALSE(AudioManager::IsMuteSFX());
  EXPECT_EQ(icon->Sprite(), "sprites/ui/sound_on");
  EXPECT_FALSE(charge->Mute());
  EXPECT_TRUE(reports.empty());

  // Clear of the hidden cheat corner and of RETRY.
  const auto rect = [this](const std::string& path) {
    // Brings the layout up to date first, since ScreenRect is read straight after.
    Engine::Canvas::ForceUpdateCanvases();
    return Find<Engine::RectTransform>(root, "UI/" + path)->ScreenRect();
  };
  const auto overlap = [](const Engine::Rect& a, const Engine::Rect& b) {
    // The comparisons are strict, so rectangles that merely share an edge don't overlap: spans 0
    // to 100 and 100 to 200 fail 100 < 100.
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
  };
  EXPECT_FALSE(overlap(rect("Canvas/Safe/Sound"), rect("Canvas/CheatButton")));
  EXPECT_FALSE(overlap(rect("Canvas/Safe/Sound"), rect("Canvas/Safe/Retry")));
}

TEST_F(StageUITest, TheHudKeepsClearOfTheScreenEdgesADeviceCovers) {
  // A notch of 132 px at the top, a home bar of 60 px below, rounded corners of 24 px.
  Engine::Screen::SetSafeAreaInsets(24, 132, 24, 60);
  Frames(1);
  Engine::Canvas::ForceUpdateCanvases();
  // On the 1080 x 1920 screen, with y pointing up, this leaves x from 24 to 1056 and y from 60 to
  // 1788.
  const Engine::Rect safe = Engine::Screen::SafeArea();
  for (const char* path : {"Canvas/Safe/Retry", "Canvas/Safe/Sound", "Canvas/Safe/Score",
                           "Canvas/Safe/StageLine", "Canvas/Safe/ChargeGauge"}) {
    const Engine::Rect r = Find<Engine::RectTransform>(root, std::string("UI/") + path)->ScreenRect();
    // Half a pixel of slack on each side allows for rounding in the layout.
    EXPECT_GE(r.x, safe.x - 0.5f) << path;
    EXPECT_LE(r.XMax(), safe.XMax() + 0.5f) << path;
    EXPECT_GE(r.y, safe.y - 0.5f) << path;
    EXPECT_LE(r.YMax(), safe.YMax() + 0.5f) << path;
  }
  // RETRY sits as far below the notch as it sat below the top edge without one.
  const float retryTop = Find<Engine::RectTransform>(root, "UI/Canvas/Safe/Retry")->ScreenRect().YMax();
  Engine::Screen::SetSafeAreaInsets(0, 0, 0, 0);
  Frames(1);
  Engine::Canvas::ForceUpdateCanvases();
  const float freeTop = Find<Engine::RectTransform>(root, "UI/Canvas/Safe/Retry")->ScreenRect().YMax();
  EXPECT_NEAR(freeTop - retryTop, 132.0f, 0.5f);
  Tap(At("Canvas/Safe/Retry"));
  EXPECT_EQ(retryClicks, 1);
}

TEST_F(StageUITest, TheHudGoesWithTheSuccessPanelWhichCountsTheTallyUp) {
  // Set before Init, since the stage line is checked right after it.
  User::SetStage(7);
  stageUI->Init();
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Safe/StageLine/Label")->GetText(), "Stage 7");
  // The point is taken while the HUD is still shown and used again after the finish, so both taps
  // hit the same place and only the HUD's state differs.
  const Engine::Vector2 retryAt = At("Canvas/Safe/Retry");
  Tap(retryAt);
  EXPECT_EQ(retryClicks, 1);
  // A score of 40 on the way: the score punches and the tally counts up to it.
  stageUI->ScoreUI()->AddScore(40);
  // Ten frames outlast the 0.1 s count of the score label, so the tally starts from a score that
  // has settled.
  Frames(10);
  stageUI->OnFinishStage();
  EXPECT_FALSE(stageUI->IsHudShown());
  Tap(retryAt);
  EXPECT_EQ(retryClicks, 1) << "a hidden Retry takes no taps";
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Succeed/Stage")->GetText(), "Stage 7");
  const auto* score = Find<Engine::Text>(root, "UI/Canvas/Succeed/Tally/Score/Count");
  Frames(12);
  // std::stoi throws when the text doesn't begin with a number, so the tally has to show bare
  // digits, without a prefix.
  const int midway = std::stoi(score->GetText());
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 40) << "counting, not there at once";
  Frames(60);
  EXPECT_EQ(score->GetText(), "40");
  // This stage holds no enemies, so both halves of the count stay at zero.
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Succeed/Tally/Enemies/Count")->GetText(), "0 / 0");
  EXPECT_EQ(stageUI->SuccessPanelUI()->Tally().score, 40);
}

TEST_F(StageUITest, TheFallShowsTheFailBannerInsteadOfTheHud) {
  EXPECT_FALSE(Shown("Canvas/Fail"));
  // Called directly, so the test needs no player that really falls.
  stageUI->OnFall();
  EXPECT_TRUE(Shown("Canvas/Fail"));
  EXPECT_FALSE(stageUI->IsHudShown());
  EXPECT_EQ(Find<Engine::Text>(root, "UI/Canvas/Fail/Banner/Title")->GetText(), "OOPS!");
}

// With each type not tied to a stage, a switch keeps the stage number; without a retry
// button it still sets the type and warns.
TEST_F(StageUITest, UnsynchronisedSwitchKeepsTheStageNumber) {
  // Placed inside the test's own data folder, so the altered helper never touches the game's
  // assets; TearDown sets the asset root back.
  const auto assets = dataDir / "assets";
  std::filesystem::create_directories(assets);
  Testing::WriteText((assets / "MergeTypeHelper.json").string(),
                     R"({ "objects": [ { "name": "MergeTypeHelper", "components": [
                          { "type": "MergeTypeHelper", "fields": {
                            "_playerMergeType": "A_Speed", "_syncronizedStage": false } } ] } ] })");
  // The order matters: the new root first, then Clear to drop what was loaded from the old one,
  // and Init last, so that the helper is built from the document written above.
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
  // The document starts at A_Speed, so C_Limit here and D_BodyShoot below can only come from the
  // switches.
  EXPECT_EQ(Common::MergeTypeHelper::Instance()->GameMechanicType(), Type::C_Limit);
  EXPECT_EQ(User::Stage(), 7);
  EXPECT_EQ(clicks, 1);

  // The same component with no fields at all, so its reference to the retry button is empty.
  Engine::GameObject* bare =
      Build(R"({ "objects": [ { "name": "P", "components": [ { "type": "CheatPanel" } ] } ] })");
  Find<CheatPanel>(bare)->DTypeEnable();
  EXPECT_EQ(Common::MergeTypeHelper::Instance()->GameMechanicType(), Type::D_BodyShoot);
  EXPECT_TRUE(
      Logged(Engine::LogType::Warning, "[CheatPanel - Enable] _retryStageButton 이 널입니다."));
}

}  // namespace
}  // namespace Zephlor::InGame::UI
