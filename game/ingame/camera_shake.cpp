/*
 * Turns a stored strength and frame count into a view offset for the camera on the same object.
 * Shake sets the two values and Update spends one frame of them at a time. The on/off switch lives
 * in the player preferences, so it is shared by every instance.
 */
#include "game/ingame/camera_shake.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace Zephlor::InGame {

void CameraShake::Reflect(Engine::TypeBuilder<CameraShake>&) {}
ENGINE_REGISTER_COMPONENT(CameraShake);

CameraShake* CameraShake::OnMain() {
  Engine::Camera* camera = Engine::Camera::Main();
  return camera ? camera->GetComponent<CameraShake>() : nullptr;
}

bool CameraShake::IsEnabled() {
  return Engine::PlayerPrefs::GetInt(PREF_SHAKE_OFF, 0) == 0;
}

void CameraShake::SetEnabled(bool enabled) {
  Engine::PlayerPrefs::SetInt(PREF_SHAKE_OFF, enabled ? 0 : 1);
}

void CameraShake::Shake(float amplitude, int frames) {
  // The negated test also turns away NaN, and a positive frame count keeps the divisions by
  // _frames valid.
  if (!IsEnabled() || frames <= 0 || !(amplitude > 0)) return;
  // Strength left in the running shake: 0.25 over 14 frames with 7 left is 0.125, so a new 0.1 is
  // dropped and 0.2 takes over.
  const float now = _frames > 0 ? _amplitude * static_cast<float>(_framesLeft) /
                                      static_cast<float>(_frames)
                                : 0;
  if (amplitude < now) return;
  _amplitude = amplitude;
  _frames = _framesLeft = frames;
}

void CameraShake::Update() {
  if (Engine::Input::GetKeyDown(Engine::KeyCode::K)) {
    SetEnabled(!IsEnabled());
    Engine::Debug::Log(IsEnabled() ? "[CameraShake] on" : "[CameraShake] off");
    if (!IsEnabled()) _framesLeft = 0;
  }
  if (_framesLeft > 0) {
    // A fading wobble on two unrelated frequencies, the same every run.
    const float fade = static_cast<float>(_framesLeft) / static_cast<float>(_frames);
    const auto k = static_cast<float>(_frames - _framesLeft);
    _offset = {std::sin(k * 2.1f) * _amplitude * fade,
               std::cos(k * 2.9f) * _amplitude * fade * 0.7f, 0};
    --_framesLeft;
  } else {
    _offset = {0, 0, 0};
  }
  // Also written when still, which clears the last offset of a finished shake.
  if (Engine::Camera* camera = GetComponent<Engine::Camera>()) camera->SetViewOffset(_offset);
}

}  // namespace Zephlor::InGame
