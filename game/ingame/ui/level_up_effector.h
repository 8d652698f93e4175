#pragma once
// Shows short-lived level texts (+3, -2, a speed-up or speed-down notice) at an effect
// point; each goes one second later. Any motion or fading during that second belongs
// to the text templates themselves (see RiseAndFade). The copies come from pools made
// when the interface wakes, and go back to them when their second is over.

#include <array>
#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Engine {
class Text;
}
namespace Quillfen::Util {
template <class T>
class ObjectPool;
}

namespace Zephlor::InGame::UI {

class LevelUpEffector : public Common::BehaviourBase {
 public:
  static constexpr double EFFECT_LIFE_TIME = 1.0;
  static void Reflect(Engine::TypeBuilder<LevelUpEffector>& t);
  LevelUpEffector();
  ~LevelUpEffector() override;

  // Makes the texts' pools.
  void Awake() override;
  // Puts back the texts whose time was over at the end of the last frame.
  void Update() override;

  // "+" and the value (+3).
  void ShowUpEffect(int value);
  // The value as given: callers pass the negative change (-2).
  void ShowDownEffect(int value);
  // The templates' own texts.
  void ShowSpeedUpEffect();
  void ShowSpeedDownEffect();

  void SetEffectScaleMultiplyer(Engine::Vector3 scale) { _effectScaleMultiplyer = scale; }

 private:
  enum Kind { kUp, kDown, kSpeedUp, kSpeedDown, kKinds };
  using Pool = Quillfen::Util::ObjectPool<Engine::Transform>;
  struct Shown {
    Engine::Ref<Engine::Transform> copy;
    Kind kind;
    double due;  // game time at whose frame's end it goes
  };

  // A text of `kind` at the effect point, shown until EFFECT_LIFE_TIME has passed; its
  // label, or null when there is no copy or it has none.
  Engine::Text* Spawn(Kind kind);
  const std::shared_ptr<const Engine::Template>& Origin(Kind kind) const;

  std::shared_ptr<const Engine::Template> _upEffectTextOrigin;
  std::shared_ptr<const Engine::Template> _downEffectTextOrigin;
  std::shared_ptr<const Engine::Template> _speedUpEffectTextOrigin;
  std::shared_ptr<const Engine::Template> _speedDownEffectTextOrigin;
  Engine::Ref<Engine::Transform> _effectPoint;
  Engine::Vector3 _effectScaleMultiplyer{0, 0, 0};

  std::array<std::unique_ptr<Pool>, kKinds> _pools;
  std::vector<Shown> _shown;  // in the order shown, so the earliest go first
  long long _lastUpdateFrame = -2;
  double _lastFrameTime = 0;  // the game time of the frame _lastUpdateFrame
};

}  // namespace Zephlor::InGame::UI
