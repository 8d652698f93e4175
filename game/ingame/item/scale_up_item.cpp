#include "game/ingame/item/scale_up_item.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Item {

void ScaleUpItem::Reflect(Engine::TypeBuilder<ScaleUpItem>& t) {
  t.Base<ItemBase>();
  t.Field("_scaleUpValue", &ScaleUpItem::_scaleUpValue);
}
ENGINE_REGISTER_COMPONENT(ScaleUpItem);

void ScaleUpItem::OnCollisionPlayer(Player::PlayerController& player) {
  player.RaiseLevel(MechanicRules::Active().PickupRaises(), _scaleUpValue);
  _isUsed = true;
  Engine::Destroy(GetGameObject());
}

}  // namespace Zephlor::InGame::Item
