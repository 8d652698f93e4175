/*
 * Hands its value to the runner on body contact, marks itself used and is destroyed. The active
 * rulebook decides which level rises and whether the label shows. Heads have no effect on it,
 * since only the body handler is overridden.
 */
#include "game/ingame/item/scale_up_item.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "framework/core/audio/audio_manager.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Item {

void ScaleUpItem::Reflect(Engine::TypeBuilder<ScaleUpItem>& t) {
  t.Base<ItemBase>();
  t.Field("_text", &ScaleUpItem::_text);
  t.Field("_scaleUpValue", &ScaleUpItem::_scaleUpValue);
  t.Field("_takeSound", &ScaleUpItem::_takeSound);
}
ENGINE_REGISTER_COMPONENT(ScaleUpItem);

void ScaleUpItem::SetScaleUpValue(int value) {
  _scaleUpValue = value;
  ShowValue();
}

void ScaleUpItem::Init() {
  ShowValue();
  // Loaded with the stage, not in the frame it is first taken.
  Quillfen::Core::Audio::AudioManager::CacheAudio(_takeSound, false);
}

void ScaleUpItem::ShowValue() {
  Engine::TextMesh* text = _text.Get();
  if (!text) return;
  // With None the label is hidden, though its text is still written: a value of 3 reads "+3".
  const bool raises = MechanicRules::Active().PickupRaises() != MechanicRules::RunnerLevel::None;
  text->GetGameObject()->SetActive(raises);
  text->SetText("+" + std::to_string(_scaleUpValue));
}

void ScaleUpItem::OnCollisionPlayer(Player::PlayerController& player) {
  player.RaiseLevel(MechanicRules::Active().PickupRaises(), _scaleUpValue);
  // Set before the destroy, so a holder of the item can tell that it was taken.
  _isUsed = true;
  Quillfen::Core::Audio::AudioManager::PlaySFX(_takeSound, 0.8f);
  Engine::Destroy(GetGameObject());
}

}  // namespace Zephlor::InGame::Item
