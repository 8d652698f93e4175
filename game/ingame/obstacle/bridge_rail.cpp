/*
 * Latches trigger contacts into a flag that is not cleared here, once Init has looked up the layer
 * to compare with.
 */
#include "game/ingame/obstacle/bridge_rail.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::Obstacle {

void BridgeRail::Reflect(Engine::TypeBuilder<BridgeRail>& t) {
  t.Field("_collider", &BridgeRail::_collider);
}
ENGINE_REGISTER_COMPONENT(BridgeRail);

void BridgeRail::Init() {
  _headLayer = Engine::LayerMask::NameToLayer("PlayerHead");
  _isInit = true;
}

void BridgeRail::OnTriggerEnter(Engine::Collider& other) {
  // Before Init _headLayer is still -1, so _isInit keeps it from being compared.
  if (_isInit && other.GetGameObject()->Layer() == _headLayer) _isColPlayer = true;
}

}  // namespace Zephlor::InGame::Obstacle
