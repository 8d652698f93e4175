#pragma once
// A runner from the game's own templates standing on a flat road, with its head counted
// up, for tests of what the track's items do to it through real contacts.

#include <string>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/common/merge_type_helper.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/player/player_controller.h"
#include "tests/support/engine_fixture.h"

namespace Testing {

class TrackTest : public EngineTest {
 protected:
  using Mechanic = Zephlor::Common::MergeTypeHelper::MechanicType;

  void TearDown() override {
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
    EngineTest::TearDown();
    Engine::Physics::ResetSettings();
  }

  // A road and a runner under the mechanic type `type`; the runner's head has finished
  // appearing when this returns.
  // With `withUI` the runner and its heads report to a stage interface ("World/UI",
  // kept in `ui`).
  Zephlor::InGame::Player::PlayerController* MakeRunner(Mechanic type, bool withUI = false) {
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(type);
    Engine::GameObject* road = Engine::GameObject::Create("Road");
    road->SetLayer(Engine::LayerMask::NameToLayer("Map"));
    road->GetTransform()->SetPosition({0, -0.5f, 0});
    road->AddComponent<Engine::BoxCollider>()->SetSize({8, 1, 200});
    Engine::GameObject* go = nullptr;
    if (withUI) {
      const auto world = Engine::Template::FromText("runner with interface", R"({"objects": [
          {"name": "World", "children": [
            {"template": "prefabs/runner", "name": "Runner", "overrides": [{"path": "",
              "type": "PlayerController", "fields": {"_ui": {"ref": "World/UI"}}}]},
            {"template": "ui/stage_ui", "name": "UI"}]}]})");
      Engine::GameObject* root = world ? world->Instantiate() : nullptr;
      if (!root) return nullptr;
      go = root->GetTransform()->Find("Runner")->GetGameObject();
      ui = root->GetTransform()->Find("UI")->GetGameObject();
    } else {
      const auto origin = Engine::Template::Load("prefabs/runner");
      go = origin ? origin->Instantiate() : nullptr;
    }
    player = go ? go->GetComponent<Zephlor::InGame::Player::PlayerController>() : nullptr;
    if (!player) return nullptr;
    player->Init(nullptr);
    Frames(20);
    return player.Get();
  }
  Zephlor::InGame::Head::PlayerHead* Head() const { return player ? player->CurrHead() : nullptr; }
  // Gives the carried head a base level of `level` (the runner's base level with it).
  void SetHeadLevel(int level) {
    player->BasicLevelUp(level - player->BasicLevel());
    Frames(2);
  }
  // A copy of `doc` (a document text), placed at `position`.
  static Engine::GameObject* Place(const std::string& doc, Engine::Vector3 position) {
    const auto t = Engine::Template::FromText("placed", doc);
    Engine::GameObject* go = t ? t->Instantiate() : nullptr;
    if (go) go->GetTransform()->SetPosition(position);
    return go;
  }
  // A document of one copy of the template at `path`, with `overrides`.
  static std::string Copy(const std::string& path, const std::string& overrides = "[]") {
    return R"({"objects": [{"template": ")" + path + R"(", "name": "Item", "overrides": )" +
           overrides + "}]}";
  }

  Engine::Ref<Zephlor::InGame::Player::PlayerController> player;

  Engine::Ref<Engine::GameObject> ui;
};

}  // namespace Testing
