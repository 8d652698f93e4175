#include "game/ingame/endlevel/end_level_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::EndLevel {

void EndLevelController::Reflect(Engine::TypeBuilder<EndLevelController>& t) {
  t.Field("_blockList", &EndLevelController::_blockList);
}
ENGINE_REGISTER_COMPONENT(EndLevelController);

void EndLevelController::Init() {
  _playerLayer = Engine::LayerMask::NameToLayer("Player");
  // The count is taken once, as the stage does for its lists.
  const std::size_t count = _blockList.size();
  for (std::size_t i = 0; i < count; ++i)
    if (EndLevelBlock* block = _blockList[i].Get()) block->Init_();
}

void EndLevelController::OnTriggerEnter(Engine::Collider& other) {
  Engine::GameObject* go = other.GetGameObject();
  if (go->Layer() != _playerLayer) return;
  Player::PlayerController* player = go->GetComponent<Player::PlayerController>();
  if (!player) return;
  _player = player;
  OnStartEndLevel();
}

void EndLevelController::OnStartEndLevel() {
  if (Player::PlayerController* player = _player.Get()) player->OnStartEndLevel();
  for (const auto& ref : _blockList)
    if (EndLevelBlock* block = ref.Get()) block->OnStartEndLevel();
}

}  // namespace Zephlor::InGame::EndLevel
