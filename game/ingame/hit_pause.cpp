#include "game/ingame/hit_pause.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"

namespace Zephlor::InGame {

void HitPause::Reflect(Engine::TypeBuilder<HitPause>&) {}
ENGINE_REGISTER_COMPONENT(HitPause);

HitPause* HitPause::OnMain() {
  Engine::Camera* camera = Engine::Camera::Main();
  return camera ? camera->GetComponent<HitPause>() : nullptr;
}

void HitPause::Pause(int frames) {
  if (frames <= 0) return;
  if (_framesLeft > 0) {
    _framesLeft = std::max(_framesLeft, frames);
    return;
  }
  if (Engine::Time::TimeScale() == 0) return;
  _resumeScale = Engine::Time::TimeScale();
  Engine::Time::SetTimeScale(HIT_TIME_SCALE);
  _framesLeft = frames;
}

void HitPause::Update() {
  // Only frames that ran slowed count: the frame of the hit has had its time already.
  if (_framesLeft <= 0 ||
      Engine::Time::DeltaTime() > Engine::Time::UnscaledDeltaTime() * HIT_TIME_SCALE * 1.5)
    return;
  if (--_framesLeft > 0) return;
  // Someone else may have set a time scale meanwhile: only our own slow-down ends.
  if (Engine::Time::TimeScale() == HIT_TIME_SCALE) Engine::Time::SetTimeScale(_resumeScale);
}

}  // namespace Zephlor::InGame
