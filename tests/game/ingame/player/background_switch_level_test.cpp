// The runner's background switch by the held head's level: the universe look comes on
// once the total level is above 3000 while charging, and goes off at 3000 or below.

#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics.h"
#include "game/common/merge_type_helper.h"
#include "game/ingame/bg_change_helper.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/player/player_controller.h"
#include "tests/support/engine_fixture.h"

namespace Zephlor::InGame {
namespace {

using Mechanic = Common::MergeTypeHelper::MechanicType;

// Steps a real runner and scenery through frames and reads the look back from the scenery helper.
// MakeRunner must finish before a case does anything else: it fixes the mechanic type, builds the
// world, sets up the scenery and then the runner, and brings the held head to the wanted total.
class BackgroundSwitchLevelTest : public Testing::EngineTest {
 protected:
  // The type override, physics settings and scenes are shared by the whole test program, so they
  // are put back here before the base fixture closes down.
  void TearDown() override {
    Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
    Engine::Physics::ResetSettings();
    Engine::SceneManager::Reset();
    EngineTest::TearDown();
  }
  // A base-type runner (charging leaves the levels alone) whose head has `total` levels.
  void MakeRunner(int total) {
    Common::MergeTypeHelper::SetTypeOverride(Mechanic::B_Base);
    const auto rig = Engine::Template::Load("prefabs/camera_rig");
    ASSERT_TRUE(rig && rig->Instantiate());
    const auto world =
        Engine::Template::FromText("world", R"({"objects": [{"name": "World", "children": [
      {"name": "Heads", "components": [{"type": "HeadsContainer"}]},
      {"template": "prefabs/scenery", "name": "Scenery"},
      {"template": "prefabs/runner", "name": "Runner",
       "overrides": [{"path": "", "type": "PlayerController", "fields": {
          "_headsContainer": {"ref": "World/Heads"}, "_bgChangeHelper": {"ref": "World/Scenery"}}}]},
      {"name": "Ground", "layer": "Map", "position": [0, -0.5, 150], "scale": [20, 1, 400],
       "components": [{"type": "BoxCollider"}]}]}]})");
    ASSERT_TRUE(world);
    Engine::GameObject* root = world->Instantiate();
    ASSERT_NE(root, nullptr);
    runner = root->GetTransform()
                 ->Find("Runner")
                 ->GetGameObject()
                 ->GetComponent<Player::PlayerController>();
    bg = root->GetTransform()->Find("Scenery")->GetGameObject()->GetComponent<BGChangeHelper>();
    ASSERT_TRUE(runner && bg);
    bg->Init();
    Frames(1);
    runner->Init(nullptr);
    Frames(8);
    // BasicLevelUp takes a change, not a level. Passing the difference from the current base lands
    // on `total` whatever base the runner started with.
    runner->BasicLevelUp(total - runner->BasicLevel());
    Frames(2);
    ASSERT_NE(runner->CurrHead(), nullptr);
    ASSERT_EQ(runner->CurrHead()->TotalLevel(), total);
  }

  Engine::Ref<Player::PlayerController> runner;
  Engine::Ref<BGChangeHelper> bg;
};

TEST_F(BackgroundSwitchLevelTest, AboveThreeThousandIsTheUniverseAndThreeThousandIsNot) {
  // 3000 and 3001 sit on either side of the limit and are tried from both looks, so a switch in
  // each direction and a look that is already right are covered. 10 and 9000 repeat the two
  // switches far from the limit.
  const struct {
    int total;
    bool startsInUniverse, endsInUniverse;
  } cases[] = {{3000, false, false}, {3001, false, true}, {3000, true, false},
               {3001, true, true},   {10, true, false},   {9000, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + (c.startsInUniverse ? " from the universe" : ""));
    Engine::Runtime::Reset();
    MakeRunner(c.total);
    // A new world starts outside the universe, so a single call is enough to put it there.
    if (c.startsInUniverse) bg->ChangeBackGround();
    Frames(3);
    // Three frames have passed with the level already in place. A total of 3001 has not switched
    // the look on and 3000 has not switched it off, so the level alone does nothing until a charge
    // runs.
    EXPECT_EQ(bg->IsUniverse(), c.startsInUniverse) << "no switch before the charge";
    runner->OnStart();  // the first touch starts a charge
    ASSERT_TRUE(runner->IsCharge());
    Frames(1);
    EXPECT_EQ(bg->IsUniverse(), c.endsInUniverse);
    Frames(30);  // the switch is made once, not again each step
    EXPECT_EQ(bg->IsUniverse(), c.endsInUniverse);
  }
}

}  // namespace
}  // namespace Zephlor::InGame
