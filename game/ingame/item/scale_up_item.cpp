#include "game/ingame/item/scale_up_item.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "framework/core/audio/audio_manager.h"
#include "game/common/merge_type_helper.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Item {

using Common::MergeTypeHelper;

void ScaleUpItem::Reflect(Engine::TypeBuilder<ScaleUpItem>& t) {
  t.Base<ItemBase>();
  t.Field("_scaleUpValue", &ScaleUpItem::_scaleUpValue);
  t.Field("_takeSound", &ScaleUpItem::_takeSound);
}
ENGINE_REGISTER_COMPONENT(ScaleUpItem);

void ScaleUpItem::OnCollisionPlayer(Player::PlayerController& player) {
  if (const MergeTypeHelper* helper = MergeTypeHelper::Instance()) {
    switch (helper->GameMechanicType()) {
      case MergeTypeHelper::MechanicType::C_Limit:
        player.LimitLevelUp(_scaleUpValue);
        break;
      case MergeTypeHelper::MechanicType::B_Base:
        player.BasicLevelUp(_scaleUpValue);
        break;
      case MergeTypeHelper::MechanicType::A_Speed:
      case MergeTypeHelper::MechanicType::D_BodyShoot:
        break;
    }
  }
  _isUsed = true;
  Quillfen::Core::Audio::AudioManager::PlaySFX(_takeSound, 0.8f);
  Engine::Destroy(GetGameObject());
}

}  // namespace Zephlor::InGame::Item
