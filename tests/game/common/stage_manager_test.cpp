// The stage loop: which stage is played, what a win and a loss do, and how the loop
// fails when a stage cannot be built.

#include "game/common/stage_manager.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "framework/core/file_save_util.h"
#include "framework/core/user.h"
#include "game/common/in_game_main.h"
#include "game/common/stage.h"
#include "game/common/stage_manager_fsm.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"
#include "tests/support/test_stage_part.h"

namespace Zephlor::Common {
namespace {

namespace fs = std::filesystem;
using Quillfen::Core::User;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using State = StageManager::State;
using Testing::TestStagePart;

// Runs the stage loop over small test templates and checks index, state, saved number and release
// order. The manager's Init builds a stage at once in state Init, and a frame later the loop is in
// In_Game; FinishStage sends it round again, and a stage that cannot be built ends it in Finish.
// User holds the stage number: number n plays entry n - 1, and past the end of the list an entry
// is drawn. TestStagePart records the calls made on a stage's parts in static state, so it is
// cleared around each test, as User is.
class StageManagerTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Paths::SetAssetRoot(RUNNER_ASSET_DIR "/../tests/data/assets");
    Engine::Resources::Clear();
    dataDir = Testing::FreshFolder("stage-flow");
    Engine::Paths::SetPersistentDataPath(dataDir);
    User::ResetForTests();
    TestStagePart::Clear();
  }
  void TearDown() override {
    // The objects go first, while the asset root, the data path and the user record they were made
    // with are still in place.
    Engine::Runtime::Reset();
    TestStagePart::Clear();
    User::ResetForTests();
    Engine::Paths::SetPersistentDataPath({});
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    EngineTest::TearDown();
  }

  // A manager with one stage entry per template path ("" for an entry with no settings).
  StageManager* MakeManager(const std::vector<std::string>& templates) {
    auto fields = std::make_shared<StageManager::Fields>();
    // An empty path becomes a null entry, which is a different failure from settings whose path
    // leads to no template. StageThatCannotBeBuiltEndsTheLoopInFinish covers both.
    for (const std::string& path : templates)
      fields->StageSettings.push_back(path.empty() ? nullptr
                                                   : std::make_shared<const StageSettings>(path));
    StageManager* m = Engine::GameObject::Create("StageManager")->AddComponent<StageManager>();
    m->SetFields(fields);
    // The helpers below read this field, so they follow the manager made last.
    manager = m;
    return m;
  }
  // Five entries over the three test stages.
  StageManager* MakeFiveStageManager() {
    // Entries 3 and 4 repeat the templates of 0 and 1, so StageIndex tells them apart and the
    // stage's name does not.
    return MakeManager({"stages/flow_stage_0", "stages/flow_stage_1", "stages/flow_stage_2",
                        "stages/flow_stage_0", "stages/flow_stage_1"});
  }
  // Saves a stage number, as an earlier run would have.
  static void SaveStageNumber(int stage) {
    User::Init();
    User::SetStage(stage);
    User::Save();
  }

  // Needs a successful Init: without the manager's template there is no machine and Fsm() is null.
  State CurrentState() const { return manager->Fsm()->CurrentStateKey(); }
  // Read through the original manager although the states run on a copy, so it relies on both
  // using the same runtime data.
  const StageManager::RuntimeData& Runtime() const { return *manager->GetFields()->Runtime; }
  Stage* LiveStage() const { return Runtime().Stage.Get(); }
  // Reports the end of the live stage and lets the next one reach In_Game.
  void Report(bool won) {
    Stage* stage = LiveStage();
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_NE(stage, nullptr);
    // This call already ends the old stage and builds the next one; the frame after it takes the
    // loop from Init to In_Game.
    stage->FinishStage(won);
    Frames(1);
  }
  // The lighting-set call of every stage set up so far: Init(true) or Init(false).
  static std::vector<std::string> LightingCalls() {
    std::vector<std::string> calls;
    // Keeps the recorded order, so the n-th result belongs to the n-th stage built.
    for (const std::string& call : TestStagePart::Calls())
      if (call.starts_with("Scenery.")) calls.push_back(call);
    return calls;
  }
  int SavedStage() const {
    // Reads the file and not User, so the result is what was really written. Parsing does not
    // throw: missing or broken text is not an object and gives -1, as does a record without
    // "stage".
    const std::string text = Quillfen::Core::FileSaveUtil::Load("UserData");
    const auto json = Engine::Json::parse(text, nullptr, false);
    return json.is_object() ? json.value("stage", -1) : -1;
  }

  fs::path dataDir;
  Engine::Ref<StageManager> manager;
};

TEST_F(StageManagerTest, FirstPassBuildsTheSavedStageAndPlaysItAFrameLater) {
  SaveStageNumber(2);
  StageManager* m = MakeFiveStageManager();
  m->Init();
  EXPECT_EQ(CurrentState(), State::Init);
  ASSERT_NE(LiveStage(), nullptr);
  EXPECT_EQ(LiveStage()->Name(), "FlowStage1");
  // Stage numbers start at 1 and indices at 0, so the saved 2 plays entry 1.
  EXPECT_EQ(Runtime().StageIndex, 1);
  EXPECT_THAT(LightingCalls(), ElementsAre("Scenery.Init(true)"));
  EXPECT_NE(m->Instance(), m) << "the states run on a copy of the template";

  Frames(1);
  EXPECT_EQ(CurrentState(), State::In_Game);
  // Setting up a stage accounts for eight recorded calls, so a start would show as a ninth.
  EXPECT_TRUE(TestStagePart::Calls().size() == 8u) << "nothing started before the first touch";
}

TEST_F(StageManagerTest, StagesPlayInListOrderThenDrawnEntries) {
  MakeFiveStageManager()->Init();
  Frames(1);
  std::vector<int> played;
  // The index is noted before each win. The fifth win raises the number to 6, past the list, so
  // the stage built after it is a drawn one and is not part of played.
  for (int pass = 0; pass < 5; ++pass) {
    played.push_back(Runtime().StageIndex);
    Report(true);
  }
  EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(User::Stage(), 6);
  EXPECT_EQ(SavedStage(), 6);
}

// Past the end of the list every pass draws an entry anew from the seeded generator, and
// the stage number keeps counting.
TEST_F(StageManagerTest, DrawnEntriesFollowTheSeed) {
  const auto draw = [this](std::uint32_t seed) {
    // Each run starts with no objects and a fresh user record, so the seed is the one thing that
    // differs between runs.
    Engine::Runtime::Reset();
    User::ResetForTests();
    // With five entries, 6 is the first number whose stage is drawn.
    SaveStageNumber(6);
    // Seeded before the manager's Init, which already makes the first draw.
    Engine::Random::InitState(seed);
    MakeFiveStageManager()->Init();
    Frames(1);
    std::vector<int> drawn;
    for (int pass = 0; pass < 20; ++pass) {
      drawn.push_back(Runtime().StageIndex);
      Report(true);
    }
    // Twenty wins on top of 6.
    EXPECT_EQ(User::Stage(), 26);
    return drawn;
  };
  const std::vector<int> first = draw(7);
  for (int index : first) {
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 5);
  }
  // More than two different entries rule out a constant draw and one that swaps between two.
  EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 2u);
  EXPECT_EQ(draw(7), first);
  EXPECT_NE(draw(8), first);
}

TEST_F(StageManagerTest, LostStageIsReplayedKeepingItsBackground) {
  SaveStageNumber(2);
  MakeFiveStageManager()->Init();
  Frames(1);
  Report(false);
  EXPECT_EQ(Runtime().StageIndex, 1);
  EXPECT_FALSE(Runtime().LastFailed) << "the mark is spent by the replay";
  EXPECT_EQ(User::Stage(), 2);
  // A loss leaves the user record as it was, so there is nothing to save.
  EXPECT_FALSE(User::IsDirty());
  Report(false);
  Report(true);
  EXPECT_EQ(Runtime().StageIndex, 2);
  // Four stages were set up: the first, two replays after losses, and the next one after the win.
  // Just the replays get Init(false), which keeps their lighting set.
  EXPECT_THAT(LightingCalls(), ElementsAre("Scenery.Init(true)", "Scenery.Init(false)",
                                           "Scenery.Init(false)", "Scenery.Init(true)"));
  EXPECT_EQ(CurrentState(), State::In_Game);
}

TEST_F(StageManagerTest, DrawnStageIsReplayedAfterALoss) {
  // Far past the end of the list, so the index comes from a draw and cannot be worked out again
  // from the number. The replay has to keep it.
  SaveStageNumber(40);
  Engine::Random::InitState(3);
  MakeFiveStageManager()->Init();
  Frames(1);
  // A fresh draw could hit the same entry by chance, so the loss is repeated on six stages.
  for (int pass = 0; pass < 6; ++pass) {
    const int index = Runtime().StageIndex;
    Report(false);
    EXPECT_EQ(Runtime().StageIndex, index);
    Report(true);
  }
  // Six wins on top of 40; the six losses in between add nothing.
  EXPECT_EQ(User::Stage(), 46);
}

TEST_F(StageManagerTest, WinIsSavedBeforeTheStageIsReleased) {
  SaveStageNumber(3);
  MakeFiveStageManager()->Init();
  Frames(1);
  std::vector<int> savedAtRelease;
  // The hook runs while the old stage is being released and reads the file at that moment, so a 4
  // there proves the save came first. The label limits it to one part per stage.
  TestStagePart::OnRelease() = [&](TestStagePart& part) {
    if (part.label == "Runner") savedAtRelease.push_back(SavedStage());
  };
  const Engine::Ref<Engine::GameObject> old = LiveStage()->GetGameObject();
  // Called directly and not through Report, whose extra frame would hide the state right after the
  // win.
  LiveStage()->FinishStage(true);
  EXPECT_EQ(savedAtRelease, std::vector<int>{4});
  // The next stage is already built in the frame the old one goes.
  EXPECT_EQ(CurrentState(), State::Init);
  ASSERT_NE(LiveStage(), nullptr);
  EXPECT_NE(LiveStage()->GetGameObject(), old.Get());
  Frames(1);
  EXPECT_FALSE(old.IsAlive());
  EXPECT_EQ(CurrentState(), State::In_Game);
}

// What cannot be built ends the loop in Finish with a warning naming the index; the stage
// of the pass before is released once.
TEST_F(StageManagerTest, StageThatCannotBeBuiltEndsTheLoopInFinish) {
  struct Case {
    const char* name;
    std::vector<std::string> list;
    int savedStage;
    bool failsAfterAWin;  // entry 0 plays first; the failing entry is the second
    // Names the index, not the stage number: a saved 0 gives Stage -1, and -5 gives Stage -6.
    std::string warning;
  };
  const std::vector<std::string> firstGood = {"stages/flow_stage_0"};
  // Puts the failing entry second. Winning entry 0 raises the number from 1 to 2, so the warning
  // names Stage 1.
  const auto then = [&firstGood](const char* second) {
    std::vector<std::string> list = firstGood;
    list.emplace_back(second);
    return list;
  };
  const Case cases[] = {
      {"no settings", then(""), 1, true,
       "[StageManagerFSM_Init - Co_Init] Stage 1 : origin is null !"},
      {"settings naming no template", then("stages/no_such_stage"), 1, true,
       "[StageManagerFSM_Init - Co_Init] Stage 1 : origin is null !"},
      {"template without a stage", then("stages/flow_no_stage"), 1, true,
       "[StageManagerFSM_Init - Co_Init] Stage 1 : is invalid !"},
      {"template refused", then("stages/flow_refused"), 1, true,
       "[StageManagerFSM_Init - Co_Init] Stage 1 : is invalid !"},
      {"empty list", {}, 1, false, "[StageManagerFSM_Init - Co_Init] Stage 0 : origin is null !"},
      {"stage number 0", firstGood, 0, false,
       "[StageManagerFSM_Init - Co_Init] Stage -1 : origin is null !"},
      {"negative stage number", firstGood, -5, false,
       "[StageManagerFSM_Init - Co_Init] Stage -6 : origin is null !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from nothing; a warning or a stage left from the case before could satisfy
    // its checks.
    Engine::Runtime::Reset();
    User::ResetForTests();
    TestStagePart::Clear();
    logs.clear();
    SaveStageNumber(c.savedStage);
    int releases = 0;
    TestStagePart::OnRelease() = [&releases](TestStagePart& part) {
      if (part.label == "Runner") ++releases;
    };
    MakeManager(c.list)->Init();
    Frames(1);
    if (c.failsAfterAWin) {
      ASSERT_EQ(CurrentState(), State::In_Game);
      LiveStage()->FinishStage(true);
    }
    EXPECT_EQ(CurrentState(), State::Finish);
    EXPECT_TRUE(Logged(Engine::LogType::Warning, c.warning)) << c.warning;
    EXPECT_EQ(LiveStage(), nullptr);
    // Further frames must not take the loop out of Finish again.
    Frames(3);
    EXPECT_EQ(CurrentState(), State::Finish) << "the loop stays stopped";
    // After a win the one release is that of the stage just played; the failed build adds none.
    // Cases that fail on the first pass had no stage to release.
    EXPECT_EQ(releases, c.failsAfterAWin ? 1 : 0);
  }
}

TEST_F(StageManagerTest, DestroyingTheCopyWhileAStageIsBuiltStopsTheLoopInInit) {
  StageManager* m = MakeFiveStageManager();
  m->Init();
  // The wait between building a stage and playing it depends on the copy, so once the copy is gone
  // nothing takes the loop out of Init. Destroying it at once leaves no frame in which it could
  // still move on.
  Engine::DestroyImmediate(m->Instance()->GetGameObject());
  Frames(3);
  EXPECT_EQ(CurrentState(), State::Init);
}

TEST_F(StageManagerTest, StageGoneBeforeItIsPlayedEndsTheLoopInFinish) {
  MakeFiveStageManager()->Init();
  // Destroyed after the build but before the next frame, so the loop enters play with a stage that
  // no longer exists.
  Engine::DestroyImmediate(LiveStage()->GetGameObject());
  Frames(1);
  EXPECT_TRUE(
      Logged(Engine::LogType::Warning, "[GameManagerFSM_InChallenge - _Start] Challenge is null!"));
  EXPECT_EQ(CurrentState(), State::Finish);
}

TEST_F(StageManagerTest, SecondInitBuildsAFreshLoopAndLeavesTheOldStage) {
  StageManager* m = MakeFiveStageManager();
  m->Init();
  Frames(1);
  // Taken before the second Init replaces both the copy and the runtime data, after which neither
  // can be reached through the manager.
  const Engine::Ref<StageManager> firstCopy = m->Instance();
  const Engine::Ref<Stage> firstStage = LiveStage();
  m->Init();
  Frames(1);
  EXPECT_FALSE(firstCopy.IsAlive());
  EXPECT_TRUE(firstStage.IsAlive()) << "the first machine's stage is not released";
  EXPECT_NE(LiveStage(), firstStage.Get());
  EXPECT_EQ(CurrentState(), State::In_Game);
  // Backs up the check above: no Release call was recorded for either stage.
  for (const std::string& call : TestStagePart::Calls())
    EXPECT_NE(call, "Runner.Release");
}

TEST_F(StageManagerTest, MissingFieldsOrTemplateAreWarnedAbout) {
  {
    StageManager* m = MakeManager({});
    // Missing fields still leave a machine, which stops in Finish. A missing template, tested
    // below, leaves no machine at all.
    m->SetFields(nullptr);
    m->Init();
    EXPECT_TRUE(
        Logged(Engine::LogType::Warning, "[StageManagerFSM_Init - _Start] Fields is null!"));
    EXPECT_EQ(CurrentState(), State::Finish);
  }
  Engine::Runtime::Reset();
  logs.clear();
  Engine::Paths::SetAssetRoot(RUNNER_ASSET_DIR "/../tests/data/assets/scenes");
  // A template cached from the first half would otherwise still be found under the new root.
  Engine::Resources::Clear();
  StageManager* m = MakeFiveStageManager();
  m->Init();
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[GameManager - Init] origin 로드 안됨."));
  EXPECT_EQ(m->Fsm(), nullptr);
}

TEST_F(StageManagerTest, GameSceneEntryStartsTheLoop) {
  // Main refers to the manager and starts the loop. Lonely has no reference and is there to bring
  // out the warning about the missing manager.
  const auto doc = Engine::Template::FromText("game", R"({"objects": [{"name": "Game", "children": [
      {"name": "Main", "components": [{"type": "InGameMain",
                                       "fields": {"_stageManager": {"ref": "Game/Manager"}}}]},
      {"name": "Manager", "components": [{"type": "StageManager",
                                          "fields": {"_fields": {"StageSettings": ["stages/flow_settings"]}}}]},
      {"name": "Lonely", "components": [{"type": "InGameMain"}]}]}]})");
  ASSERT_NE(doc, nullptr);
  Engine::GameObject* game = doc->Instantiate();
  ASSERT_NE(game, nullptr);
  // This manager comes from the template and not from MakeManager, so the field the helpers read
  // is set by hand.
  manager = game->GetTransform()->Find("Manager")->GetGameObject()->GetComponent<StageManager>();
  Frames(2);
  EXPECT_TRUE(Logged(Engine::LogType::Log, "초기화됨"));
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[InGameMain - Init] _stageManager 가 널입니다."));
  EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
  EXPECT_EQ(CurrentState(), State::In_Game);
  EXPECT_EQ(LiveStage()->Name(), "FlowStage1") << "the settings asset names the template";
  EXPECT_TRUE(User::IsInitialize());
  // No number was saved beforehand, so both the file and the 1 in it come from this run.
  EXPECT_EQ(SavedStage(), 1) << "the first run writes a fresh record";
}

}  // namespace
}  // namespace Zephlor::Common

// The retry of the interface: the live stage goes and the saved stage number's is built
// in the same call, with nothing won, lost or saved; a pending replay mark does not keep
// the old index.
namespace Zephlor::Common {
namespace {

TEST_F(StageManagerTest, RestartBuildsTheSavedStageNumbersStageInPlaceOfTheLiveOne) {
  SaveStageNumber(2);
  StageManager* m = MakeFiveStageManager();
  // Making a manager does not start a loop; Running() stays null until Init and then gives the
  // original, not the copy.
  EXPECT_EQ(StageManager::Running(), nullptr);
  m->Init();
  EXPECT_EQ(StageManager::Running(), m);
  Frames(1);
  const Engine::Ref<Stage> first = LiveStage();
  ASSERT_TRUE(first.IsAlive());

  User::SetStage(3);  // as the cheat panel does when each type has its own stage
  m->RestartStage();
  ASSERT_NE(LiveStage(), nullptr);
  EXPECT_NE(Runtime().Stage, first);
  // The number was changed to 3, so the restart plays entry 2. A replay of the live stage would
  // have stayed at entry 1.
  EXPECT_EQ(Runtime().StageIndex, 2);
  EXPECT_EQ(CurrentState(), State::Init);
  Frames(1);
  EXPECT_FALSE(first.IsAlive());
  EXPECT_EQ(CurrentState(), State::In_Game);
  // SetStage changed the number in memory, while the file still holds the one from the start of
  // the test.
  EXPECT_EQ(SavedStage(), 2) << "a retry saves nothing";

  // Restarting the same number again rebuilds the same entry, with a new lighting set.
  m->RestartStage();
  Frames(1);
  EXPECT_EQ(Runtime().StageIndex, 2);
  EXPECT_THAT(LightingCalls(),
              ElementsAre("Scenery.Init(true)", "Scenery.Init(true)", "Scenery.Init(true)"));

  // A restart during the frame a stage waits in Init releases that stage once.
  m->RestartStage();
  // No frame has run since the restart above, so this stage is built but not yet played when the
  // next call replaces it.
  const Engine::Ref<Stage> waiting = LiveStage();
  m->RestartStage();
  EXPECT_NE(Runtime().Stage, waiting);
  Frames(1);
  EXPECT_FALSE(waiting.IsAlive());
  EXPECT_EQ(CurrentState(), State::In_Game);
}

TEST_F(StageManagerTest, RestartWithoutALoopIsWarnedAboutAndAfterAFailedBuildStartsAgain) {
  StageManager* idle = MakeFiveStageManager();
  // Init was not called on this manager, so there is no loop to restart.
  idle->RestartStage();
  EXPECT_TRUE(Logged(Engine::LogType::Warning,
                     "[StageManager - RestartStage] the stage loop is not running."));

  // Stage number 1 names an entry without a template: the loop stops in Finish.
  SaveStageNumber(1);
  // From here on the helpers read this manager and no longer the idle one.
  StageManager* m = MakeManager({"", "stages/flow_stage_0"});
  m->Init();
  EXPECT_EQ(CurrentState(), State::Finish);
  // Number 2 leads to entry 1, which has a template, so the restart can bring the loop out of
  // Finish.
  User::SetStage(2);
  m->RestartStage();
  ASSERT_NE(LiveStage(), nullptr);
  EXPECT_EQ(LiveStage()->Name(), "FlowStage0");
  Frames(1);
  EXPECT_EQ(CurrentState(), State::In_Game);
}

}  // namespace
}  // namespace Zephlor::Common
