/*
 * Sets the object's vertical scale every frame from the animator's state. Awake records the
 * standing height, LateUpdate multiplies it by an eased fraction, and OnDisable changes the state
 * for the next showing.
 */
#include "game/ingame/buildings_show_pose.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame {
namespace {

const int STATE_SHOW = Engine::Animator::StringToHash("Show");
const int STATE_HIDDEN = Engine::Animator::StringToHash("Hidden");

}  // namespace

void BuildingsShowPose::Reflect(Engine::TypeBuilder<BuildingsShowPose>& t) {
  t.Field("_animator", &BuildingsShowPose::_animator);
}
ENGINE_REGISTER_COMPONENT(BuildingsShowPose);

void BuildingsShowPose::Awake() {
  if (!_animator) _animator = GetComponent<Engine::Animator>();
  // Must be read before LateUpdate first writes the scale, or a partly risen height would be kept
  // as the full one.
  _fullHeight = GetTransform()->LocalScale().y;
}

void BuildingsShowPose::OnDisable() {
  if (Engine::Animator* animator = _animator.Get()) animator->Play(STATE_HIDDEN);
}

void BuildingsShowPose::LateUpdate() {
  const Engine::Animator* animator = _animator.Get();
  if (!animator) return;
  const Engine::AnimatorStateInfo& state = animator->CurrentState();
  float rise = 1;
  if (state.nameHash == STATE_SHOW) {
    // Ease out: quick out of the ground, settling at full height.
    const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
    // Halfway through, t = 0.5 gives 1 - 0.25 = 0.75 of the height.
    rise = 1 - (1 - t) * (1 - t);
  }
  Engine::Vector3 scale = GetTransform()->LocalScale();
  scale.y = _fullHeight * rise;
  GetTransform()->SetLocalScale(scale);
}

}  // namespace Zephlor::InGame
