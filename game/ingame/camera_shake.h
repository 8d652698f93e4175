#pragma once
// A short shake of the main camera's view (a kill, a crash). It moves the picture only,
// through the camera's view offset, never the camera's transform that the game and the
// state dump read; it is counted in frames, so replays stay identical. The developer key
// K turns shakes off and on (kept in the preference "IsCameraShakeOff").

#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame {

class CameraShake : public Common::BehaviourBase {
 public:
  static constexpr const char* PREF_SHAKE_OFF = "IsCameraShakeOff";
  static void Reflect(Engine::TypeBuilder<CameraShake>& t);

  // The shake on the main camera, or null.
  static CameraShake* OnMain();
  static bool IsEnabled();
  static void SetEnabled(bool enabled);

  // Shakes by up to `amplitude` world units, fading out over `frames` frames; a weaker
  // shake does not cut a stronger one short.
  void Shake(float amplitude, int frames);
  // This frame's shift of the view (zero when still).
  Engine::Vector3 Offset() const { return _offset; }

  void Update() override;

 private:
  float _amplitude = 0;
  int _frames = 0, _framesLeft = 0;
  Engine::Vector3 _offset{0, 0, 0};
};

}  // namespace Zephlor::InGame
