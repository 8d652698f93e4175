#pragma once
// A runner on a strip of ground with its heads container and the follow camera, made
// from the game's own templates, for tests of the runner and its heads. The mechanic
// type is chosen before the runner is set up.

#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/common/input_manager.h"
#include "game/common/merge_type_helper.h"
#include "game/common/stage.h"
#include "game/ingame/heads_container.h"
#include "game/ingame/player/player_controller.h"
#include "tests/support/engine_fixture.h"

namespace Testing {

class RunnerTest : public EngineTest {
 protected:
  using Mechanic = Zephlor::Common::MergeTypeHelper::MechanicType;
  using PlayerController = Zephlor::InGame::Player::PlayerController;
  using PlayerHead = Zephlor::InGame::Head::PlayerHead;

  void TearDown() override {
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
    Engine::Time::SetTimeScale(1);
    Engine::Physics::ResetSettings();
    Engine::SceneManager::Reset();
    EngineTest::TearDown();
  }

  // Builds the world and sets the runner up in `type`; its first head has appeared.
  void MakeRunner(Mechanic type) {
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(type);
    const auto rig = Engine::Template::Load("prefabs/camera_rig");
    ASSERT_TRUE(rig && rig->Instantiate());
    const auto world = Engine::Template::FromText("runner world", kWorld);
    ASSERT_TRUE(world);
    Engine::GameObject* root = world->Instantiate();
    ASSERT_NE(root, nullptr);
    input = root->GetTransform()
                ->Find("Input")
                ->GetGameObject()
                ->GetComponent<Zephlor::Common::InputManager>();
    runner =
        root->GetTransform()->Find("Runner")->GetGameObject()->GetComponent<PlayerController>();
    container = root->GetTransform()
                    ->Find("Heads")
                    ->GetGameObject()
                    ->GetComponent<Zephlor::InGame::HeadsContainer>();
    ASSERT_TRUE(runner && container);
    Frames(1);
    runner->Init(nullptr);
    Frames(8);  // the first head counts its base level up over 0.1 s
    ASSERT_NE(Head(), nullptr);
    ASSERT_FALSE(Head()->IsGrow());
  }

  PlayerHead* Head() const { return runner->CurrHead(); }

  Engine::Ref<PlayerController> runner;
  Engine::Ref<Zephlor::InGame::HeadsContainer> container;
  // Input of the stage below, which holds only the runner; not set up by MakeRunner.
  Engine::Ref<Zephlor::Common::InputManager> input;

 private:
  static constexpr const char* kWorld = R"({"objects": [{"name": "World", "children": [
    {"name": "Heads", "components": [{"type": "HeadsContainer"}]},
    {"template": "prefabs/runner", "name": "Runner",
     "overrides": [{"path": "", "type": "PlayerController",
                    "fields": {"_headsContainer": {"ref": "World/Heads"}}}]},
    {"name": "Stage", "components": [{"type": "Stage", "fields": {"_player": {"ref": "World/Runner"}}}]},
    {"name": "Input", "components": [{"type": "InputManager", "fields": {
        "_stage": {"ref": "World/Stage"}, "_player": {"ref": "World/Runner"}}}]},
    {"name": "Ground", "layer": "Map", "position": [0, -0.5, 150], "scale": [20, 1, 400],
     "components": [{"type": "BoxCollider"}]}]}]})";
};

}  // namespace Testing
