#pragma once
// Spawns short-lived level texts (+3, -2, a speed-up or speed-down notice) at an effect
// point; each copy is destroyed one second later. Any motion or fading during that
// second belongs to the text templates themselves (see RiseAndFade).

#include <memory>

#include "engine/assets/template.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Engine {
class Text;
}

namespace Zephlor::InGame::UI {

class LevelUpEffector : public Common::BehaviourBase {
 public:
  static constexpr double EFFECT_LIFE_TIME = 1.0;
  static void Reflect(Engine::TypeBuilder<LevelUpEffector>& t);

  // "+" and the value (+3).
  void ShowUpEffect(int value);
  // The value as given: callers pass the negative change (-2).
  void ShowDownEffect(int value);
  // The templates' own texts.
  void ShowSpeedUpEffect();
  void ShowSpeedDownEffect();

  void SetEffectScaleMultiplyer(Engine::Vector3 scale) { _effectScaleMultiplyer = scale; }

 private:
  // A copy of `origin` at the effect point, scheduled for destruction; its label, or
  // null when the copy failed or has none.
  Engine::Text* Spawn(const std::shared_ptr<const Engine::Template>& origin);

  std::shared_ptr<const Engine::Template> _upEffectTextOrigin;
  std::shared_ptr<const Engine::Template> _downEffectTextOrigin;
  std::shared_ptr<const Engine::Template> _speedUpEffectTextOrigin;
  std::shared_ptr<const Engine::Template> _speedDownEffectTextOrigin;
  Engine::Ref<Engine::Transform> _effectPoint;
  Engine::Vector3 _effectScaleMultiplyer{0, 0, 0};
};

}  // namespace Zephlor::InGame::UI
