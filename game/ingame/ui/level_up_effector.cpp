#include "game/ingame/ui/level_up_effector.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace Zephlor::InGame::UI {

void LevelUpEffector::Reflect(Engine::TypeBuilder<LevelUpEffector>& t) {
  t.Field("_upEffectTextOrigin", &LevelUpEffector::_upEffectTextOrigin);
  t.Field("_downEffectTextOrigin", &LevelUpEffector::_downEffectTextOrigin);
  t.Field("_speedUpEffectTextOrigin", &LevelUpEffector::_speedUpEffectTextOrigin);
  t.Field("_speedDownEffectTextOrigin", &LevelUpEffector::_speedDownEffectTextOrigin);
  t.Field("_effectPoint", &LevelUpEffector::_effectPoint);
  t.Field("_effectScaleMultiplyer", &LevelUpEffector::_effectScaleMultiplyer);
}
ENGINE_REGISTER_COMPONENT(LevelUpEffector);

void LevelUpEffector::ShowUpEffect(int value) {
  if (Engine::Text* text = Spawn(_upEffectTextOrigin)) text->SetText("+" + std::to_string(value));
}

void LevelUpEffector::ShowDownEffect(int value) {
  if (Engine::Text* text = Spawn(_downEffectTextOrigin)) text->SetText(std::to_string(value));
}

void LevelUpEffector::ShowSpeedUpEffect() {
  Spawn(_speedUpEffectTextOrigin);
}

void LevelUpEffector::ShowSpeedDownEffect() {
  Spawn(_speedDownEffectTextOrigin);
}

Engine::Text* LevelUpEffector::Spawn(const std::shared_ptr<const Engine::Template>& origin) {
  Engine::Transform* point = _effectPoint.Get();
  if (!origin || !point) {
    Engine::Debug::LogWarning(
        "[LevelUpEffector - Spawn] the text template or the effect point is missing.");
    return nullptr;
  }
  Engine::GameObject* copy =
      origin->Instantiate(point->Position(), GetTransform()->Rotation(), point);
  if (!copy) return nullptr;
  copy->GetTransform()->SetLocalScale(_effectScaleMultiplyer);
  Engine::Destroy(copy, EFFECT_LIFE_TIME);
  return copy->GetComponentInChildren<Engine::Text>(true);
}

}  // namespace Zephlor::InGame::UI
