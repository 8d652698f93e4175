/*
 * Runs registered callbacks when the head touches an object on the map layer. Init finds the
 * layer, AddMapCollisionAction collects the callbacks, and OnCollisionEnter filters contacts
 * before calling them.
 */
#include "game/ingame/head/player_head_collision.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collision.h"

namespace Zephlor::InGame::Head {

void PlayerHeadCollision::Reflect(Engine::TypeBuilder<PlayerHeadCollision>&) {}
ENGINE_REGISTER_COMPONENT(PlayerHeadCollision);

void PlayerHeadCollision::Init() {
  _mapLayer = Engine::LayerMask::NameToLayer("Map");
}

void PlayerHeadCollision::AddMapCollisionAction(std::function<void()> action) {
  // Actions are not removed again, so whatever one captures must stay valid as long as contacts
  // can arrive.
  _mapCollisionAction.push_back(std::move(action));
}

void PlayerHeadCollision::OnCollisionEnter(const Engine::Collision& collision) {
  const Engine::GameObject* other = collision.GetGameObject();
  if (!other || _mapLayer < 0 || other->Layer() != _mapLayer) return;
  // A copy: an action may add another, which then waits for the next contact.
  const auto actions = _mapCollisionAction;
  // Empty entries are skipped, since calling an empty std::function throws.
  for (const auto& action : actions)
    if (action) action();
}

}  // namespace Zephlor::InGame::Head
