// The interface in whole runs of the game scene: the hidden button's double tap opens the
// cheat panel, a switch restarts the stage in the new type without reloading the scene,
// and the retry and Next buttons drive the stage loop.

#include <gmock/gmock.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "framework/core/user.h"
#include "game/common/stage.h"
#include "game/common/stage_manager.h"
#include "game/common/stage_manager_fsm.h"
#include "game/ingame/ui/stage_ui.h"
#include "tests/game/ingame/ui/ui_test_fixture.h"
#include "tests/support/plain_save_codec.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Json = Engine::Json;
using Quillfen::Core::User;

// Screen pixels of the interface on the headless 1080 x 1920 screen (canvas units equal
// pixels there): the hidden button in the top-right corner and two of the switches.
constexpr const char* kDoubleTap =
    "{\"frame\": 10, \"pointer\": \"down\", \"x\": 990, \"y\": 1830}\n"
    "{\"frame\": 11, \"pointer\": \"up\", \"x\": 990, \"y\": 1830}\n"
    "{\"frame\": 14, \"pointer\": \"down\", \"x\": 990, \"y\": 1830}\n"
    "{\"frame\": 15, \"pointer\": \"up\", \"x\": 990, \"y\": 1830}\n";
constexpr const char* kSwitchToD =
    "{\"frame\": 30, \"pointer\": \"down\", \"x\": 540, \"y\": 675}\n"
    "{\"frame\": 31, \"pointer\": \"up\", \"x\": 540, \"y\": 675}\n";

class CheatPanelScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = Testing::FreshFolder("cheat-panel");
    data = folder + "/data";
  }
  Json Run(const std::string& script, int frames) {
    Testing::WriteText(folder + "/input.jsonl", script);
    const std::string dump = folder + "/dump.json";
    fs::remove(dump);
    const auto result = Testing::RunRunner(
        // --verbose: the log file keeps the panel's messages, which a release build drops.
        "--headless --verbose --scene GameScene --frames " + std::to_string(frames) +
        " --data-dir " + data +
        " --script " + folder + "/input.jsonl --dump-state " + dump);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return Json::parse(Testing::ReadText(dump), nullptr, false);
  }
  int SavedStage() const {
    const Json record =
        Json::parse(Testing::DecodeSaveText(Testing::ReadText(data + "/VQBzAGUAcgBEAGEAdABhAA==")),
                    nullptr, false);
    return record.is_object() ? record.value("stage", -1) : -1;
  }
  std::string folder, data;
};

TEST_F(CheatPanelScenarioTest, DoubleTapOnTheHiddenButtonOpensThePanel) {
  const Json single =
      Run(std::string(kDoubleTap).substr(0, std::string(kDoubleTap).find("\n{\"frame\": 14")), 30);
  EXPECT_EQ(single["stageUI"]["cheatPanel"], false);

  const Json dump = Run(kDoubleTap, 30);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["stageUI"]["cheatPanel"], true);
  EXPECT_EQ(dump["stageUI"]["gauge"], false);
  EXPECT_EQ(dump["mechanic"], "C_Limit");
  EXPECT_EQ(dump["stageFlow"]["stageObject"], "Stage_01");
}

TEST_F(CheatPanelScenarioTest, SwitchRestartsTheStageOfTheTypeAndTheTypeOutlivesTheStage) {
  const Json dump = Run(std::string(kDoubleTap) + kSwitchToD, 40);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["mechanic"], "D_BodyShoot");
  EXPECT_EQ(dump["user"]["stage"], 4);
  EXPECT_EQ(dump["stageFlow"]["state"], "In_Game");
  EXPECT_EQ(dump["stageFlow"]["stageIndex"], 3);
  EXPECT_EQ(dump["stageFlow"]["stageObject"], "Stage_04");
  EXPECT_EQ(dump["stageUI"]["cheatPanel"], false) << "a fresh interface";
  EXPECT_EQ(dump["stageUI"]["gauge"], true);
  EXPECT_EQ(dump["stageUI"]["tutorialPanel"], true);
  EXPECT_EQ(SavedStage(), 1) << "a restart saves nothing";
  const std::string log = Testing::ReadText(data + "/runner.log");
  EXPECT_THAT(log, HasSubstr("D토글 변경됨."));

  // A win after the switch: the next stage is built in the same scene, still in type D.
  const Json won =
      Run(std::string(kDoubleTap) + kSwitchToD + "{\"frame\": 45, \"key\": \"4\"}\n", 60);
  EXPECT_EQ(won["mechanic"], "D_BodyShoot");
  EXPECT_EQ(won["user"]["stage"], 5);
  EXPECT_EQ(won["stageFlow"]["stageObject"], "Stage_05");
  EXPECT_EQ(SavedStage(), 5);
}

// The retry and Next buttons in the game scene, in this process.
class StageButtonsTest : public Testing::GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Engine::SceneManager::Reset();
    ASSERT_TRUE(Engine::SceneManager::LoadScene("GameScene"));
    Engine::SceneManager::ProcessPendingLoad();
    Frames(2);
    ASSERT_NE(Zephlor::Common::StageManager::Running(), nullptr);
  }
  static const Zephlor::Common::StageManager::RuntimeData& Runtime() {
    return *Zephlor::Common::StageManager::Running()->GetFields()->Runtime;
  }
  static Engine::GameObject* LiveStage() { return Runtime().Stage->GetGameObject(); }
};

TEST_F(StageButtonsTest, RetryRebuildsTheStageAndNextReportsTheWin) {
  const Engine::Ref<Zephlor::Common::Stage> first = Runtime().Stage;
  Tap(CentreOf(LiveStage(), "UI/Canvas/Safe/Retry"));
  EXPECT_FALSE(first.IsAlive());
  EXPECT_EQ(LiveStage()->Name(), "Stage_01");
  EXPECT_EQ(User::Stage(), 1);

  auto* ui = LiveStage()->GetComponentInChildren<Zephlor::InGame::UI::StageUI>();
  ASSERT_NE(ui, nullptr);
  ui->OnFinishStage();
  Tap(CentreOf(LiveStage(), "UI/Canvas/Succeed/Next"));
  EXPECT_EQ(LiveStage()->Name(), "Stage_02");
  EXPECT_EQ(User::Stage(), 2);
  EXPECT_FALSE(User::IsDirty()) << "the win was saved";
}

}  // namespace

namespace {

// The designers' preview: the interface set up outside a stage, the head gauge on its
// stand-in head, the success panel open and the tutorial gone.
TEST_F(StageButtonsTest, PreviewSceneShowsTheSuccessPanelOverASetUpInterface) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("StageUIPreview"));
  Engine::SceneManager::ProcessPendingLoad();
  Frames(2);
  Zephlor::InGame::UI::StageUI* ui = nullptr;
  for (Engine::GameObject* root : Engine::SceneManager::ActiveScene()->RootObjects())
    if (!ui) ui = root->GetComponentInChildren<Zephlor::InGame::UI::StageUI>();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->SucceedPanel()->GetGameObject()->ActiveInHierarchy());
  EXPECT_FALSE(ui->TutorialPanel()->GetGameObject()->ActiveInHierarchy());
  EXPECT_EQ(ui->HeadGaugeUI()->AdoptedVariant(), 1);
  ASSERT_NE(ui->HeadGaugeUI()->GaugeHUD()->TargetTrans(), nullptr);
  EXPECT_EQ(ui->HeadGaugeUI()->GaugeHUD()->TargetTrans()->GetGameObject()->Name(), "HeadPoint");
}

}  // namespace
