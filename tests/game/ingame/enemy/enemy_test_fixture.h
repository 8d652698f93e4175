#pragma once
// A runner standing at the origin and one enemy ahead of it, both copied from the game's
// own templates, and player heads thrown at the enemy; the mechanic type is forced per test.

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/transform.h"
#include "game/common/merge_type_helper.h"
#include "game/ingame/enemy/enemy_controller.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/item/drop_item.h"
#include "game/ingame/player/player_controller.h"
#include "tests/support/engine_fixture.h"

namespace Testing {

class EnemyTest : public EngineTest {
 public:
  using Mechanic = Zephlor::Common::MergeTypeHelper::MechanicType;
  using EnemyController = Zephlor::InGame::Enemy::EnemyController;
  using PlayerController = Zephlor::InGame::Player::PlayerController;
  using PlayerHead = Zephlor::InGame::Head::PlayerHead;
  using DropItem = Zephlor::InGame::Item::DropItem;

  static constexpr float kEnemyZ = 10;

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Resources::Clear();
  }
  void TearDown() override {
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
    EngineTest::TearDown();
    Engine::Resources::Clear();
  }

  static void UseMechanic(Mechanic type) {
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(type);
    Zephlor::Common::MergeTypeHelper::Init();
  }

  // Builds the runner and an enemy whose controller takes `enemyFields` on top of its
  // template, and sets the enemy up as a stage would; with `withUI` the enemy reports to
  // a stage interface ("World/UI").
  void Build(const Engine::Json& enemyFields, bool withUI = false) {
    Engine::Json fields = enemyFields;
    fields["_player"] = {{"ref", "World/Runner"}};
    Engine::Json children = {
        {{"template", "prefabs/runner"}, {"name", "Runner"}},
        {{"template", "prefabs/enemy"},
         {"name", "Enemy"},
         {"position", {0, 0, kEnemyZ}},
         {"overrides", {{{"path", "Body"}, {"type", "EnemyController"}, {"fields", fields}}}}}};
    if (withUI) {
      children[1]["overrides"][0]["fields"]["_ui"] = {{"ref", "World/UI"}};
      children.push_back({{"template", "ui/stage_ui"}, {"name", "UI"}});
    }
    const Engine::Json doc = {{"objects", {{{"name", "World"}, {"children", children}}}}};
    const auto world = Engine::Template::FromText("enemy test world", doc.dump());
    ASSERT_NE(world, nullptr);
    Engine::GameObject* root = world->Instantiate();
    ASSERT_NE(root, nullptr);
    runner =
        root->GetTransform()->Find("Runner")->GetGameObject()->GetComponent<PlayerController>();
    enemy =
        root->GetTransform()->Find("Enemy/Body")->GetGameObject()->GetComponent<EnemyController>();
    ASSERT_TRUE(runner && enemy);
    // The runner stands where it is: there is no road under it here.
    runner->Rigid()->SetIsKinematic(true);
    if (withUI) ui = root->GetTransform()->Find("UI")->GetGameObject();
    enemy->Init();
  }

  // A player head of total `level`, fully made, at `position`; thrown when `thrown`.
  PlayerHead* MakeHead(int level, Engine::Vector3 position, bool thrown = true) {
    Engine::GameObject* go = Engine::Template::Load("prefabs/player_head")->Instantiate();
    PlayerHead* head = go->GetComponent<PlayerHead>();
    head->Init(level, nullptr, runner.Get());
    Frames(10);  // the base level counts up and the ball's collider comes on
    go->GetTransform()->SetPosition(position);
    if (thrown) {
      head->OnThrow();
      head->Rigid()->SetVelocity({0, 0, 0});  // only the enemy's knock moves it
    }
    return head;
  }

  // The drops out on the track; with `putAway`, also those made and not yet dropped.
  std::vector<DropItem*> Drops(bool putAway = false) const {
    std::vector<DropItem*> drops;
    if (Engine::Transform* parent = enemy->DropsTrans())
      parent->GetGameObject()->GetComponentsInChildren(drops, putAway);
    return drops;
  }

  Engine::Ref<PlayerController> runner;
  Engine::Ref<EnemyController> enemy;
  Engine::Ref<Engine::GameObject> ui;
};

}  // namespace Testing
