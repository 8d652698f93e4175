/*
 * Scales an element up at once in Play and lets Update bring it back, one step a frame, from a
 * scale kept in Awake.
 */
#include "game/ingame/ui/punch.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

void Punch::Reflect(Engine::TypeBuilder<Punch>& t) {
  t.Field("_scale", &Punch::_scale);
  t.Field("_frames", &Punch::_frames);
}
ENGINE_REGISTER_COMPONENT(Punch);

void Punch::Awake() {
  // Kept once, so a Play during a punch restarts from the true scale instead of enlarging an
  // enlarged one.
  _restScale = GetTransform()->LocalScale();
}

void Punch::Play() {
  _framesLeft = _frames;
  GetTransform()->SetLocalScale(_restScale * _scale);
}

void Punch::Update() {
  if (_framesLeft <= 0) return;
  --_framesLeft;
  // Out-quadratic: most of the way back in the first frames.
  const float t = 1 - static_cast<float>(_framesLeft) / static_cast<float>(_frames);
  // Halfway, t = 0.5 gives 0.75, so 1.35 is already down to 1.0875.
  const float ease = 1 - (1 - t) * (1 - t);
  GetTransform()->SetLocalScale(_restScale * (_scale + (1 - _scale) * ease));
}

}  // namespace Zephlor::InGame::UI
