/*
 * Reads the animator's state in each LateUpdate and turns the progress through it into a local
 * rotation of the bar, keeping nothing between frames.
 */
#include "game/ingame/obstacle/bar_swing_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/transform.h"

namespace Zephlor::InGame::Obstacle {

void BarSwingPose::Reflect(Engine::TypeBuilder<BarSwingPose>& t) {
  t.Field("_anim", &BarSwingPose::_anim);
  t.Field("_bar", &BarSwingPose::_bar);
}
ENGINE_REGISTER_COMPONENT(BarSwingPose);

void BarSwingPose::LateUpdate() {
  const Engine::Animator* anim = _anim.Get();
  Engine::Transform* bar = _bar.Get();
  if (!anim || !bar) return;
  const Engine::AnimatorStateInfo& state = anim->CurrentState();
  // Up and back down once over the state: 0 at both ends, the full angle half-way.
  const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
  // Half a sine wave: a quarter of the way gives about 53 degrees, half-way 75.
  const float angle = SWING_ANGLE * std::sin(std::numbers::pi_v<float> * t);
  Engine::Vector3 euler{0, 0, 0};
  if (state.IsName("LeftSwing")) euler.z = angle;
  if (state.IsName("RightSwing")) euler.z = -angle;
  if (state.IsName("TopSwing")) euler.x = -angle;
  // A state with none of the three names writes zero, which puts the bar back to rest.
  bar->SetLocalEulerAngles(euler);
}

}  // namespace Zephlor::InGame::Obstacle
