#include "game/ingame/figure/figure_pose.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/math/euler.h"

namespace Zephlor::InGame::Figure {
namespace {

using Engine::Vector3;
constexpr float PI = std::numbers::pi_v<float>;

float EaseOut(float u) {
  return 1 - (1 - u) * (1 - u);
}
float EaseInOut(float u) {
  return u * u * (3 - 2 * u);
}

// Both arms the same way, `outward` degrees away from the body.
void Arms(FigurePoseFrame& f, float forward, float outward) {
  f.leftArm = {forward, 0, -outward};
  f.rightArm = {forward, 0, outward};
}

// The legs in opposite strides, `swing` degrees each.
void Stride(FigurePoseFrame& f, float swing) {
  f.leftLeg = {swing, 0, 0};
  f.rightLeg = {-swing, 0, 0};
}

FigurePoseFrame Pose(std::string_view state, float time, float length) {
  FigurePoseFrame f;
  const float len = length > 0 ? length : 1;
  const float phase = 2 * PI * time / len;             // looping states: one cycle per length
  const float u = std::clamp(time / len, 0.0f, 1.0f);  // one-shot states: 0 … 1
  const float s = std::sin(phase);
  if (state == "Idle") {  // waiting for the first touch: ready, a little bounce
    f.bodyOffset.y = 0.015f * s;
    Arms(f, -10, 22 + 3 * s);
  } else if (state == "Run") {
    f.rootOffset.y = 0.06f * std::abs(s);
    f.body.x = 10;
    Stride(f, 40 * s);
    f.leftArm = {-35 * s, 0, -8};
    f.rightArm = {35 * s, 0, 8};
  } else if (state == "Charge") {  // running crouched, both hands up on the growing head
    f.rootOffset.y = 0.04f * std::abs(s);
    f.body.x = 22;
    f.bodyOffset.y = -0.08f;
    Stride(f, 25 * s);
    Arms(f, -160, 15 + 5 * s);
  } else if (state == "Throw") {  // arms from over the head forward and down, body follows
    const float e = EaseOut(u);
    f.rootOffset.y = 0.05f * std::sin(PI * u);
    f.body.x = -12 + 40 * e;
    Stride(f, 20);
    Arms(f, -170 + 120 * e, 10);
  } else if (state == "Miss") {  // stumbles forward, arms flailing
    const float k = std::sin(PI * u);
    const float flail = 25 * std::sin(4 * PI * u);
    f.root.z = 8 * std::sin(2 * PI * u);
    f.body.x = 35 * k;
    f.leftArm = {-40, 0, -60 - flail};
    f.rightArm = {-40, 0, 60 - flail};
    f.leftLeg = {30 * k, 0, 0};
    f.rightLeg = {-15 * k, 0, 0};
  } else if (state == "Hit") {  // knocked back, arms thrown out
    const float r = std::sin(PI * u) * (1 - 0.3f * u);
    f.root.x = -8 * r;
    f.rootOffset.z = -0.15f * r;
    f.body.x = -30 * r;
    Arms(f, -70 * r, 50 * r);
    f.leftLeg = {-20 * r, 0, 0};
    f.rightLeg = {15 * r, 0, 0};
  } else if (state == "Stop") {  // standing still, relaxed, breathing
    f.bodyOffset.y = 0.02f * s;
    Arms(f, 4 * s, 6);
  } else if (state == "Finish") {  // jumps with both arms up, waving
    f.rootOffset.y = 0.35f * std::abs(std::sin(PI * time / len));
    f.body.x = -8;
    Stride(f, 15 * s);
    Arms(f, -170, 25 + 20 * s);
  } else if (state == "Guard") {  // an enemy waiting: fists up, swaying
    f.bodyOffset.y = 0.02f * s;
    f.body.z = 4 * s;
    Arms(f, -70, 20);
    Stride(f, 6);
  } else if (state == "Butt") {  // lunges forward body first
    const float k = std::sin(PI * u);
    f.rootOffset.z = 0.35f * k;
    f.body.x = 40 * k;
    Arms(f, -70 + 120 * k, 20);
    f.leftLeg = {-25 * k, 0, 0};
    f.rightLeg = {25 * k, 0, 0};
  } else if (state == "Death") {  // falls on its back, arms and legs splayed
    const float e = EaseInOut(u);
    f.root.x = -90 * e;
    Arms(f, -60 * e, 70 * e);
    f.leftLeg = {0, 0, -15 * e};
    f.rightLeg = {0, 0, 15 * e};
  } else if (state == "Hang") {  // a bar at rest, swaying a little
    f.root.z = 4 * s;
  } else if (state == "LeftSwing" || state == "TopSwing" || state == "RightSwing") {
    // Quick out, slower back: the swing peaks a third of the way through.
    const float a = 115 * std::sin(PI * std::pow(u, 0.6f));
    if (state == "LeftSwing") f.root.z = -a;
    if (state == "RightSwing") f.root.z = a;
    if (state == "TopSwing") f.root.x = a;
  }
  return f;
}

}  // namespace

void FigurePose::Reflect(Engine::TypeBuilder<FigurePose>& t) {
  t.Field("_animator", &FigurePose::_animator);
  t.Field("_pivot", &FigurePose::_pivot);
  t.Field("_body", &FigurePose::_body);
  t.Field("_leftArm", &FigurePose::_leftArm);
  t.Field("_rightArm", &FigurePose::_rightArm);
  t.Field("_leftLeg", &FigurePose::_leftLeg);
  t.Field("_rightLeg", &FigurePose::_rightLeg);
  t.Field("_deathMaterial", &FigurePose::_deathMaterial);
  t.Field("_deathRenderers", &FigurePose::_deathRenderers);
}
ENGINE_REGISTER_COMPONENT(FigurePose);

FigurePoseFrame FigurePose::Evaluate(std::string_view state, float time, float length) {
  return Pose(state, time, length);
}

FigurePoseFrame FigurePose::Evaluate(const Engine::AnimatorStateInfo& state) {
  return Pose(state.name, state.time, state.length);
}

void FigurePose::Awake() {
  if (!_animator) _animator = GetComponent<Engine::Animator>();
  _aliveMaterials.reserve(_deathRenderers.size());  // dressing for death allocates nothing
  const auto rest = [](const Engine::Ref<Engine::Transform>& joint, Rest& out) {
    if (const Engine::Transform* t = joint.Get()) out = {t->LocalPosition(), t->LocalRotation()};
  };
  rest(_pivot, _pivotRest);
  rest(_body, _bodyRest);
  rest(_leftArm, _leftArmRest);
  rest(_rightArm, _rightArmRest);
  rest(_leftLeg, _leftLegRest);
  rest(_rightLeg, _rightLegRest);
}

void FigurePose::LateUpdate() {
  ApplyPose();
}

void FigurePose::ApplyPose() {
  const Engine::Animator* animator = _animator.Get();
  if (!animator) return;
  const FigurePoseFrame f = Evaluate(animator->CurrentState());
  Dress(animator->CurrentState().IsName("Death"));
  Apply(_pivot.Get(), _pivotRest, f.rootOffset, f.root);
  Apply(_body.Get(), _bodyRest, f.bodyOffset, f.body);
  Apply(_leftArm.Get(), _leftArmRest, {0, 0, 0}, f.leftArm);
  Apply(_rightArm.Get(), _rightArmRest, {0, 0, 0}, f.rightArm);
  Apply(_leftLeg.Get(), _leftLegRest, {0, 0, 0}, f.leftLeg);
  Apply(_rightLeg.Get(), _rightLegRest, {0, 0, 0}, f.rightLeg);
}

void FigurePose::Dress(bool dead) {
  if (!_deathMaterial || dead == !_aliveMaterials.empty()) return;
  if (dead) {
    for (const auto& ref : _deathRenderers) {
      Engine::MeshRenderer* renderer = ref.Get();
      _aliveMaterials.push_back(renderer ? renderer->SharedMaterial() : nullptr);
      if (renderer) renderer->SetSharedMaterial(_deathMaterial);
    }
    return;
  }
  for (std::size_t i = 0; i < _deathRenderers.size() && i < _aliveMaterials.size(); ++i)
    if (Engine::MeshRenderer* renderer = _deathRenderers[i].Get())
      renderer->SetSharedMaterial(_aliveMaterials[i]);
  _aliveMaterials.clear();
}

void FigurePose::Apply(Engine::Transform* joint, Rest& rest, Engine::Vector3 offset,
                       Engine::Vector3 euler) {
  if (!joint) return;
  // A joint that holds still is not written: a write moves it for everything that follows
  // its pose (its world pose, colliders and labels below it), even to where it was.
  // (The rotation is compared as the transform keeps it: normalised.)
  const Engine::Vector3 position = rest.position + offset;
  // Angles are told apart bit for bit: -0 and 0 turn the same but give rotations whose
  // zero parts differ in sign.
  if (!rest.turned || std::memcmp(&euler, &rest.lastEuler, sizeof euler) != 0) {
    rest.lastEuler = euler;
    rest.lastRotation = rest.rotation * Engine::EulerToQuaternion(euler);
    rest.lastNormalised = glm::normalize(rest.lastRotation);
    rest.turned = true;
  }
  if (position != joint->LocalPosition()) joint->SetLocalPosition(position);
  if (rest.lastNormalised != joint->LocalRotation()) joint->SetLocalRotation(rest.lastRotation);
}

}  // namespace Zephlor::InGame::Figure
