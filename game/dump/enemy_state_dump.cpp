/*
 * Builds the "enemies" section as a JSON array and registers that builder with the state dump by
 * name. The scenes are walked afresh on each call, so no enemy pointer is kept between dumps.
 */
#include "game/dump/enemy_state_dump.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "game/ingame/enemy/enemy_controller.h"

namespace Zephlor::Dump {

using InGame::Enemy::EnemyController;
namespace {

using Json = Engine::Json;

// A released stage lingers until the end of its frame; its enemies are left out.
Json Enemies() {
  Json list = Json::array();
  std::vector<EnemyController*> enemies;
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
    for (Engine::GameObject* root : scene->RootObjects()) {
      if (root->IsDestroying()) continue;
      enemies.clear();
      // The true argument takes in enemies on inactive objects too.
      root->GetComponentsInChildren(enemies, true);
      for (const EnemyController* enemy : enemies) {
        // The root test above misses an enemy that is being destroyed by itself under a root that
        // stays.
        if (enemy->GetGameObject()->IsDestroying()) continue;
        list.push_back(Json{{"level", enemy->LevelNum()},
                            {"dead", enemy->IsDead()},
                            {"faded", enemy->IsChangeAlpha()}});
      }
    }
  }
  return list;
}

}  // namespace

void EnemyStateDump::Register() {
  Engine::StateDump::Register("enemies", Enemies);
}

void EnemyStateDump::Unregister() {
  Engine::StateDump::Unregister("enemies");
}

}  // namespace Zephlor::Dump
