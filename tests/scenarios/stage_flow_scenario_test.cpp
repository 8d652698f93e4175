// Whole runs of the game scene: the stage loop advancing on the developer key, the save
// file it leaves, the next run picking up from it, and repeatable runs; and the game scene
// in this process, where a loss can be reported through the live stage.

#include <gmock/gmock.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/paths.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "framework/core/user.h"
#include "game/common/stage.h"
#include "game/common/stage_manager.h"
#include "game/common/stage_manager_fsm.h"
#include "game/ingame/ui/stage_ui.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/plain_save_codec.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Json = Engine::Json;
using Testing::DecodeSaveText;
using Testing::EncodeSaveText;
using Testing::FreshFolder;
using Testing::ReadText;
using Testing::RunRunner;
using Testing::WriteText;

// Tests the stage loop from two sides. StageFlowScenarioTest starts the runner as a separate
// process, feeds it a key script and reads back the dump, the save file and the log; its data
// folder lasts through a test, so a second Run goes on from what the first one saved.
// GameSceneTest loads the scene in the test's own process, where it can finish the live stage
// directly or push the runner off the track. That shares engine and user state with other tests,
// so the fixture resets it before and after each one.
constexpr const char* kSaveFile = "VQBzAGUAcgBEAGEAdABhAA==";

class StageFlowScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder("stage-flow");
    // Only the path is set here; a test that places a save file before the first run has to create
    // the folder itself.
    data = folder + "/data";
    script = folder + "/input.jsonl";
  }
  // Runs the game scene for `frames` frames with `scriptText`; the dump, parsed.
  Json Run(const std::string& scriptText, int frames = 60, const std::string& extra = "") {
    WriteText(script, scriptText);
    const std::string dump = folder + "/dump.json";
    // Without this, a run that writes no dump would be judged by the previous run's.
    fs::remove(dump);
    const auto result = RunRunner("--headless --scene GameScene --frames " +
                                  std::to_string(frames) + " --data-dir " + data + " --script " +
                                  script + " --dump-state " + dump + " " + extra);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    // The raw text is kept beside the parsed value, for comparing two runs character by character
    // and for failure messages.
    lastDumpText = ReadText(dump);
    return Json::parse(lastDumpText, nullptr, false);
  }
  // Text that does not parse gives a discarded value instead of a throw, so a caller can check
  // is_object() first.
  Json SavedRecord() const {
    return Json::parse(DecodeSaveText(ReadText(data + "/" + kSaveFile)), nullptr, false);
  }

  std::string folder, data, script, lastDumpText;
};

const char* const kThreeWins =
    "{\"frame\": 10, \"key\": \"4\"}\n"
    "{\"frame\": 20, \"key\": \"4\"}\n"
    "{\"frame\": 30, \"key\": \"4\"}\n";

TEST_F(StageFlowScenarioTest, ThreeDeveloperWinsAreSavedAndTheNextRunGoesOn) {
  const Json first = Run(kThreeWins);
  ASSERT_TRUE(first.is_object()) << lastDumpText;
  // Stage 1 plus the three wins makes 4; the index counts from 0 and is therefore 3.
  EXPECT_EQ(first["user"]["stage"], 4);
  EXPECT_EQ(first["stageFlow"]["state"], "In_Game");
  EXPECT_EQ(first["stageFlow"]["stageIndex"], 3);
  EXPECT_EQ(first["stageFlow"]["lastFailed"], false);
  EXPECT_EQ(first["stageFlow"]["stageObject"], "Stage_04");
  const Json record = SavedRecord();
  ASSERT_TRUE(record.is_object()) << "the save file decodes: " << ReadText(data + "/" + kSaveFile);
  EXPECT_EQ(record["stage"], 4);
  // The record is written with its full set of fields, so adding or removing a saved field means
  // changing this number.
  EXPECT_EQ(record.size(), 26u);

  // An empty script on the same data folder: the stage can only come from the record the first run
  // saved.
  const Json second = Run("");
  EXPECT_EQ(second["user"]["stage"], 4);
  EXPECT_EQ(second["stageFlow"]["stageIndex"], 3);
  EXPECT_EQ(second["stageFlow"]["stageObject"], "Stage_04");
  EXPECT_EQ(SavedRecord()["stage"], 4) << "nothing was won, nothing changed";
}

TEST_F(StageFlowScenarioTest, EveryStageOfTheListIsPlayedThenDrawnOnes) {
  std::string wins;
  // More wins than the list holds stages (ten).
  const int count = 14;
  // One win every ten frames: the fourteenth falls at frame 140 of 150, and the run ends at stage
  // 15.
  for (int k = 1; k <= count; ++k)
    wins += "{\"frame\": " + std::to_string(k * 10) + ", \"key\": \"4\"}\n";
  const Json dump = Run(wins, count * 10 + 10);
  EXPECT_EQ(dump["user"]["stage"], count + 1);
  EXPECT_EQ(SavedRecord()["stage"], count + 1);
  const std::string log = ReadText(data + "/runner.log");
  EXPECT_THAT(log, ::testing::Not(HasSubstr("origin is null"))) << log;
  EXPECT_THAT(log, ::testing::Not(HasSubstr("is invalid"))) << log;
}

TEST_F(StageFlowScenarioTest, SameOptionsAndScriptGiveTheSameDump) {
  // Past the end of the list, so the entries are drawn from the seeded generator.
  std::string wins;
  // Frames 5 to 60 in steps of 5 give twelve wins, which take the saved stage 20 to the 32
  // expected below.
  for (int frame = 5; frame <= 60; frame += 5)
    wins += "{\"frame\": " + std::to_string(frame) + ", \"key\": \"4\"}\n";
  std::string dumps[2];
  for (std::string& text : dumps) {
    // The first pass leaves its own save behind, so the folder is rebuilt to give both passes the
    // same starting record.
    fs::remove_all(data);
    fs::create_directories(data);
    WriteText(data + "/" + kSaveFile, EncodeSaveText("{\"stage\":20}"));
    Run(wins, 70, "--seed 11");
    text = lastDumpText;
  }
  // Two missing dumps would also be equal, so an empty text has to be ruled out first.
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_THAT(dumps[0], HasSubstr("\"stage\": 32"));
}

TEST_F(StageFlowScenarioTest, MechanicOptionChoosesTheTypeForTheRun) {
  // Run without the option first, to pin the default that the loop's other types must override.
  EXPECT_EQ(Run("", 5)["mechanic"], "C_Limit") << "the template's type";
  for (const char* type : {"A_Speed", "B_Base", "C_Limit", "D_BodyShoot"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Run("", 5, std::string("--mechanic ") + type)["mechanic"], type);
  }
}

TEST_F(StageFlowScenarioTest, DamagedSaveFileIsSetAsideAndPlayGoesOn) {
  fs::create_directories(data);
  // The space after \x02 ends the escape; a hex digit there would be read as part of it.
  WriteText(data + "/" + kSaveFile, "\x01\x02 not a record at all");
  const Json dump = Run("{\"frame\": 10, \"key\": \"4\"}\n");
  // The unreadable record counts for nothing: play begins at stage 1 and the one win makes 2.
  EXPECT_EQ(dump["user"]["stage"], 2);
  EXPECT_EQ(SavedRecord()["stage"], 2);
  int damaged = 0;
  for (const auto& entry : fs::directory_iterator(data)) {
    // Only the start of the name is compared, as what follows the marker is left open; the content
    // must match the damaged bytes exactly.
    if (entry.path().filename().string().starts_with(std::string(kSaveFile) + ".damaged-")) {
      ++damaged;
      EXPECT_EQ(ReadText(entry.path().string()), "\x01\x02 not a record at all");
      EXPECT_THAT(ReadText(data + "/runner.log"), HasSubstr(entry.path().string()));
    }
  }
  EXPECT_EQ(damaged, 1);
}

}  // namespace

// A loss reported through the live stage replays its entry; the saved number waits for a
// win.

namespace {

// The scene, the user record and the data path are process-wide, so SetUp points them at a fresh
// folder and TearDown clears them, with the base fixture set up first and torn down last.
class GameSceneTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Paths::SetPersistentDataPath(FreshFolder("game-scene"));
    Quillfen::Core::User::ResetForTests();
    Engine::SceneManager::Reset();
  }
  void TearDown() override {
    Engine::Runtime::Reset();
    Engine::SceneManager::Reset();
    Quillfen::Core::User::ResetForTests();
    Engine::Paths::SetPersistentDataPath({});
    EngineTest::TearDown();
  }
  // Searches the whole active scene and returns the first manager that has a state machine,
  // passing over those without one; null if there is none.
  static const Zephlor::Common::StageManager* Manager() {
    std::vector<Zephlor::Common::StageManager*> found;
    for (Engine::GameObject* root : Engine::SceneManager::ActiveScene()->RootObjects())
      root->GetComponentsInChildren(found);
    for (const auto* m : found)
      if (m->Fsm()) return m;
    return nullptr;
  }
  // Dereferences Manager() unchecked, so a test asserts that it is not null first. The reference
  // is to live data: Stage changes when a stage is finished.
  static const Zephlor::Common::StageManager::RuntimeData& Runtime() {
    return *Manager()->GetFields()->Runtime;
  }
};

TEST_F(GameSceneTest, LossReplaysTheEntryAndWinAdvances) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("GameScene"));
  Engine::SceneManager::ProcessPendingLoad();
  Frames(2);
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->Fsm()->CurrentStateKey(), Zephlor::Common::StageManager::State::In_Game);
  EXPECT_EQ(Runtime().Stage->Name(), "Stage_01");

  // A copy of the reference, not of the stage: it keeps naming the old stage after the manager has
  // moved on, so the two can be compared.
  const Engine::Ref<Zephlor::Common::Stage> lost = Runtime().Stage;
  lost->FinishStage(false);
  EXPECT_TRUE(Runtime().Stage.IsAlive());
  EXPECT_NE(Runtime().Stage, lost) << "a fresh copy of the same template";
  EXPECT_EQ(Runtime().Stage->Name(), "Stage_01");
  EXPECT_EQ(Runtime().StageIndex, 0);
  EXPECT_EQ(Quillfen::Core::User::Stage(), 1);
  Frames(1);
  // The replacement is there as soon as FinishStage returns, while the old stage is only required
  // to be gone after the next frame.
  EXPECT_FALSE(lost.IsAlive());

  Runtime().Stage->FinishStage(true);
  Frames(1);
  EXPECT_EQ(Runtime().Stage->Name(), "Stage_02");
  EXPECT_EQ(Quillfen::Core::User::Stage(), 2);
  EXPECT_FALSE(Quillfen::Core::User::IsDirty());
}

TEST_F(GameSceneTest, AFallShowsTheFailBeatThenTheStageIsBuiltAgainWithTheCameraAtItsStart) {
  using Zephlor::InGame::UI::StageUI;
  ASSERT_TRUE(Engine::SceneManager::LoadScene("GameScene"));
  Engine::SceneManager::ProcessPendingLoad();
  Frames(2);
  ASSERT_NE(Manager(), nullptr);
  const Engine::Ref<Zephlor::Common::Stage> lost = Runtime().Stage;
  const std::string name = lost->Name();
  lost->OnStart();
  Frames(30);
  // Off the side of the track: nothing holds the runner up.
  Engine::Transform* runner = lost->GetTransform()->Find("Runner");
  ASSERT_NE(runner, nullptr);
  // Only x changes, by 40 units; height and track position stay, so the loss comes from falling.
  runner->SetPosition(runner->Position() + Engine::Vector3(40, 0, 0));
  const Engine::Transform* camera = Engine::Camera::Main()->GetTransform();
  int frames = 0, bannerFrames = 0;
  // The limit of 600 frames ends the loop if the stage is never rebuilt; the assertion after it
  // then fails.
  for (; frames < 600 && Runtime().Stage == lost; ++frames) {
    Frames(1);
    // The frame just run may have replaced the stage, and its UI must not be looked up through the
    // old reference.
    if (Runtime().Stage != lost) break;
    const StageUI* ui = lost->GetGameObject()->GetComponentInChildren<StageUI>();
    ASSERT_NE(ui, nullptr);
    if (ui->FailPanel()->GetGameObject()->ActiveInHierarchy()) {
      ++bannerFrames;
      EXPECT_FALSE(ui->IsHudShown());
    }
    EXPECT_GT(camera->Position().y, 0.5f) << "the camera watches from above the track";
  }
  ASSERT_NE(Runtime().Stage, lost) << "the stage was built again";
  // The fall to the loss height takes about two seconds; the banner shows for most of it.
  EXPECT_LT(frames, 180);
  EXPECT_GE(bannerFrames, 50);
  EXPECT_EQ(Runtime().Stage->Name(), name);
  // Looked up again, because the earlier runner pointer belongs to the lost stage.
  const Engine::Transform* fresh = Runtime().Stage->GetTransform()->Find("Runner");
  // The parent is compared, since the camera itself may sit at an offset from it. No frame runs in
  // between, so the rig must already be in place when the stage changes.
  const Engine::Transform* rig = camera->Parent();
  EXPECT_LT(glm::length(rig->Position() - fresh->Position()), 1e-3f)
      << "the camera starts at the new runner, not where the fall left it";
  Frames(1);
  EXPECT_FALSE(Runtime().Stage->GetGameObject()
                   ->GetComponentInChildren<StageUI>()
                   ->FailPanel()
                   ->GetGameObject()
                   ->ActiveInHierarchy());
}

}  // namespace
