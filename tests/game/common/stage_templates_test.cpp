// The game's stage list: every listed stage builds and sets up without a fault and is
// closed by a finish line and an end zone, the stages together hold every kind of track
// object, and the committed templates are what tools/make_stages.py writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/paths.h"
#include "game/common/stage.h"
#include "game/common/stage_settings.h"
#include "game/ingame/endlevel/end_level_block.h"
#include "game/ingame/endlevel/end_level_controller.h"
#include "game/ingame/enemy/enemy_controller.h"
#include "game/ingame/item/multiplying_gate.h"
#include "game/ingame/item/scale_up_item.h"
#include "game/ingame/obstacle/bridge_obstacle.h"
#include "game/ingame/obstacle/finish_line.h"
#include "game/ingame/obstacle/head_out_obstacle.h"
#include "game/ingame/obstacle/minus_hurdle_obstacle.h"
#include "tests/support/engine_fixture.h"

namespace Zephlor::Common {
namespace {

using namespace InGame;

// The settings paths of the game scene's stage manager, in play order.
std::vector<std::string> StageList() {
  std::ifstream in(Engine::Paths::AssetRoot() / "scenes/GameScene.json");
  const auto scene = Engine::Json::parse(in, nullptr, false);
  std::vector<std::string> out;
  // A missing file and malformed JSON both end here, because parsing is told not to throw and
  // hands back a discarded value instead. The empty list then fails the minimum size check in the
  // test that walks the stages.
  if (scene.is_discarded()) return out;
  // Objects without components and components without a type fall through on the defaults given to
  // value(). Paths keep their order in the file, which the check that later stages are no easier
  // depends on.
  for (const auto& object : scene["objects"])
    for (const auto& component : object.value("components", Engine::Json::array()))
      if (component.value("type", "") == "StageManager")
        for (const auto& path : component["fields"]["_fields"]["StageSettings"])
          out.push_back(path.get<std::string>());
  return out;
}

// The pointers are borrowed from the stage's objects, so Build uses them before it releases the
// stage.
template <class T>
std::vector<T*> All(Engine::GameObject* root) {
  std::vector<T*> out;
  root->GetComponentsInChildren(out, true);
  return out;
}

// What a built stage holds: the kinds of track object found in it, and its strongest
// enemy.
struct StageContents {
  // These strings are matched literally against the list at the end of the stage test. Gate and
  // bar kinds are put together from enumerator names, so renaming an enumerator changes the
  // string.
  std::set<std::string> kinds;
  // Stays 0 for a stage without enemies, which fails the difficulty check if the stage before it
  // had one with a level above 0.
  int strongestEnemy = 0;
};

class StageTemplatesTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Resources::Clear();
  }

  // Builds and sets up the stage of `settingsPath`; its contents after a second of
  // frames (patrolling gates have moved by then, the runner has not started).
  StageContents Build(const std::string& settingsPath) {
    StageContents c;
    const auto settings = StageSettings::Load(settingsPath);
    if (!settings) {
      // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand
      // in a function that returns one. The caller gets empty contents and goes on to the next
      // stage.
      ADD_FAILURE() << "no settings";
      return c;
    }
    const auto origin = settings->LoadOrigin();
    if (!origin) {
      ADD_FAILURE() << "no template " << settings->OriginPath();
      return c;
    }
    Engine::GameObject* root = origin->Instantiate();
    Stage* stage = root ? root->GetComponent<Stage>() : nullptr;
    if (!stage) {
      ADD_FAILURE() << "no Stage on " << settings->OriginPath();
      return c;
    }
    stage->Init(true);
    // Positions are taken after Init, so placement done during set-up does not count as
    // patrolling.
    std::map<const Item::MultiplyingGate*, Engine::Vector3> start;
    for (const auto* gate : All<Item::MultiplyingGate>(root))
      start[gate] = gate->GetTransform()->LocalPosition();
    Frames(60);

    for (const auto* gate : All<Item::MultiplyingGate>(root)) {
      c.kinds.insert("gate " + Engine::EnumName(gate->GetGateType()));
      // Kinds add up: a Plus gate that has moved gives both "gate Plus" and "patrolling gate".
      if (gate->GetTransform()->LocalPosition() != start[gate]) c.kinds.insert("patrolling gate");
    }
    if (!All<Item::ScaleUpItem>(root).empty()) c.kinds.insert("pick-up");
    for (const auto* enemy : All<Enemy::EnemyController>(root)) {
      // The maximum runs over strong, finish and ordinary enemies alike: levels 3, 12 and 7 give
      // 12.
      c.strongestEnemy = std::max(c.strongestEnemy, enemy->LevelNum());
      if (enemy->IsStrongEnemy()) c.kinds.insert("strong enemy");
      if (enemy->IsFinishEnemy()) c.kinds.insert("finish enemy");
      // Ordinary means neither strong nor finish. The two checks below are independent of that, so
      // one enemy can add several kinds.
      if (!enemy->IsStrongEnemy() && !enemy->IsFinishEnemy()) c.kinds.insert("ordinary enemy");
      if (enemy->IsDropMixType()) c.kinds.insert("enemy with one whole-level drop");
      if (enemy->DecreaseNum() > 0) c.kinds.insert("enemy needing less than it shows");
    }
    if (!All<Obstacle::BridgeObstacle>(root).empty()) c.kinds.insert("bridge");
    for (const auto* bar : All<Obstacle::HeadOutObstacle>(root))
      c.kinds.insert("bar " + Engine::EnumName(bar->GetHeadOutType()));
    if (!All<Obstacle::MinusHurdleObstacle>(root).empty()) c.kinds.insert("hurdle");

    // Closed by one finish line and an end zone whose numbered blocks rise in cost.
    EXPECT_EQ(All<Obstacle::FinishLine>(root).size(), 1u);
    const auto zones = All<EndLevel::EndLevelController>(root);
    EXPECT_EQ(zones.size(), 1u);
    for (const auto* zone : zones) {
      // Starting from 0 makes the first block cost at least 1. The comparison is strict, so costs
      // of 5, 10, 10 fail at the third block.
      int last = 0;
      EXPECT_FALSE(zone->BlockList().empty());
      for (const auto& ref : zone->BlockList()) {
        const EndLevel::EndLevelBlock* block = ref.Get();
        if (!block) {
          ADD_FAILURE() << "a block of the end zone is missing";
          // The last cost stays as it was, so with 5, missing, 8 the 8 is still compared with 5.
          continue;
        }
        EXPECT_GT(block->LevelNum(), last) << "each block costs more than the one before";
        EXPECT_EQ(block->TextLevel(), block->LevelNum()) << "the block shows what it costs";
        last = block->LevelNum();
      }
      if (!zone->BlockList().empty()) c.kinds.insert("end zone");
    }
    stage->Release();
    // Release leaves the stage object standing until the end of the frame, so one frame is run to
    // be rid of it before the next stage is built. The contents hold copies and outlive it.
    Frames(1);
    return c;
  }
};

TEST_F(StageTemplatesTest, EveryListedStageBuildsAndTheStagesTogetherHoldEveryKindOfTrackObject) {
  const std::vector<std::string> list = StageList();
  // Stops the test here, since the loop below would pass over an empty list without checking
  // anything.
  ASSERT_GE(list.size(), 8u) << "the game scene lists its stages";
  std::set<std::string> seen;
  int lastStrongest = 0;
  for (const std::string& path : list) {
    SCOPED_TRACE(path);
    // Cleared for each stage so that a message is reported under the path of the stage that logged
    // it.
    logs.clear();
    const StageContents c = Build(path);
    for (const auto& m : logs) {
      EXPECT_NE(m.type, Engine::LogType::Error) << m.text;
      // Stage reports a missing part as a warning, which the check on the type lets through, so
      // its prefix is looked for as well.
      EXPECT_EQ(m.text.find("[Stage - Init]"), std::string::npos) << m.text;
    }
    // Equal strength passes: 10, 10, 14 is fine, while 10, 8 fails at the second. The failure does
    // not end the loop, and the next stage is then measured against 8.
    EXPECT_GE(c.strongestEnemy, lastStrongest) << "a later stage is no easier";
    lastStrongest = c.strongestEnemy;
    seen.insert(c.kinds.begin(), c.kinds.end());
  }
  // Checked after the loop because the kinds may be spread over the stages. A kind that Build
  // finds but this list lacks goes unnoticed, so a new kind needs an entry here too.
  for (const char* kind :
       {"gate Plus", "gate Minus", "gate Multiply", "gate Divide", "patrolling gate", "pick-up",
        "ordinary enemy", "strong enemy", "finish enemy", "enemy with one whole-level drop",
        "enemy needing less than it shows", "bridge", "bar LeftUp", "bar TopUp", "bar RightUp",
        "bar Random", "hurdle", "end zone"})
    EXPECT_TRUE(seen.count(kind)) << "no stage holds a " << kind;
}

TEST_F(StageTemplatesTest, TheCommittedStagesAndTheirSceneryAreWhatTheirScriptsWrite) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  for (const char* name : {"tools/make_stages.py", "tools/make_scenery.py"}) {
    // The scripts are found from the asset root's parent, so the test does not depend on the
    // working directory.
    const auto script = Engine::Paths::AssetRoot().parent_path() / name;
    // The single quotes keep a path with spaces together as one shell argument.
    const std::string command = "python3 '" + script.string() + "' --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run " << name << " after editing what it writes";
  }
}

}  // namespace
}  // namespace Zephlor::Common
