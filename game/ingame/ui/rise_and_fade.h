#pragma once
// The motion of a floating level text: it rises by `_rise` canvas units over `_duration`
// seconds, easing out, and fades its graphics out over the last part of that time. Put
// on the text templates the level-up effector copies. Each start begins the motion
// afresh; when the text is put away its graphics get their alphas back, so a text used
// again looks as a new copy does.

#include <utility>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/ui/graphic.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class RiseAndFade : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<RiseAndFade>& t);

  // Makes room for the graphics of its text, so that no start has to.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  float _rise = 120;
  float _duration = 1;
  float _fadeFrom = 0.4f;  // fraction of the duration at which fading begins

  float _elapsed = 0;
  Engine::Vector2 _startPosition{0, 0};
  // The graphics faded and their alphas when the text appeared.
  std::vector<std::pair<Engine::Ref<Engine::Graphic>, float>> _graphics;
  std::vector<Engine::Graphic*> _found;  // scratch, empty between calls
};

}  // namespace Zephlor::InGame::UI
