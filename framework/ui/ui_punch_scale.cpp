/*
 * Scales an element along half a sine wave: Awake stores the scale to return to, Play resets the
 * clock, and Update works out each frame's scale from both.
 */
#include "framework/ui/ui_punch_scale.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Quillfen::UI {

void UIPunchScale::Reflect(Engine::TypeBuilder<UIPunchScale>& t) {
  t.Field("_amount", &UIPunchScale::_amount);
  t.Field("_duration", &UIPunchScale::_duration);
}
ENGINE_REGISTER_COMPONENT(UIPunchScale);

void UIPunchScale::Awake() {
  _restScale = GetTransform()->LocalScale();
}

void UIPunchScale::Play() {
  _time = 0;
  _playing = true;
}

void UIPunchScale::Update() {
  if (!_playing) return;
  _time += static_cast<float>(Engine::Time::DeltaTime());
  // A duration of 0 or less gives t = 1, so the bump ends on its first update.
  const float t = _duration > 0 ? _time / _duration : 1;
  if (t >= 1) {
    _playing = false;
    GetTransform()->SetLocalScale(_restScale);
    return;
  }
  // Halfway through, an _amount of 0.25 gives 1.25 times the rest scale. Starting from _restScale,
  // not the current scale, keeps restarts from piling up.
  GetTransform()->SetLocalScale(_restScale * (1 + _amount * std::sin(t * 3.1415927f)));
}

void UIPunchScale::OnDisable() {
  _playing = false;
  GetTransform()->SetLocalScale(_restScale);
}

}  // namespace Quillfen::UI
