#include "game/ingame/follow_cam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/math/euler.h"
#include "engine/render/camera.h"

namespace Zephlor::InGame {

void FollowCam::Reflect(Engine::TypeBuilder<FollowCam>& t) {
  t.Field("_moveSpeed", &FollowCam::_moveSpeed);
  t.Field("_tutorialCamOffseet", &FollowCam::_tutorialCamOffseet);
  t.Field("_minPosVec", &FollowCam::_minPosVec);
  t.Field("_maxPosVec", &FollowCam::_maxPosVec);
  t.Field("_minRotVec", &FollowCam::_minRotVec);
  t.Field("_maxRotVec", &FollowCam::_maxRotVec);
  t.Field("_frameTilt", &FollowCam::_frameTilt);
  t.Field("_frameTop", &FollowCam::_frameTop);
  t.Field("_frameSide", &FollowCam::_frameSide);
}
ENGINE_REGISTER_COMPONENT(FollowCam);

void FollowCam::Init(Engine::Transform* target) {
  _targetTrans = target;
  _followPlayerTrans = GetTransform()->Parent();
  if (!_followPlayerTrans)
    Engine::Debug::LogWarning("[FollowCam - Init] 카메라의 부모(rig)가 없습니다.");
}

void FollowCam::PlaceAtStart() {
  _isFollow = true;
  _frame.reset();
  Engine::Transform* rig = _followPlayerTrans.Get();
  const Engine::Transform* target = _targetTrans.Get();
  if (!rig || !target) return;
  rig->SetPosition(target->Position());
  rig->SetRotation(Engine::Quaternion(1, 0, 0, 0));
  GetTransform()->SetLocalPosition(_tutorialCamOffseet);
}

void FollowCam::OnStart() {
  _isStart = true;
}

void FollowCam::Release() {
  _isStart = false;
  _frame.reset();
}

FollowCam::BoxFraming FollowCam::FitBox(Engine::Vector3 half, Engine::Quaternion view, float fovY,
                                        float aspect, float top, float side) {
  const float tanV = std::tan(glm::radians(fovY * 0.5f));
  const float tanH = tanV * aspect;
  const Engine::Vector3 right = view * Engine::Vector3(1, 0, 0);
  const Engine::Vector3 up = view * Engine::Vector3(0, 1, 0);
  const Engine::Vector3 forward = view * Engine::Vector3(0, 0, 1);
  // A corner at depth d + z in front of the camera lies inside when its sideways and
  // upward offsets stay within the picture's share of that depth: at most `above` times
  // the depth over the middle of the picture, at most `below` under it.
  const float sideways = tanH * (1 - 2 * side);
  const float above = tanV * (1 - 2 * top);
  const float below = tanV * (1 - 2 * side);
  float xs[8], ys[8], zs[8];
  float least = 0, symmetric = 0;
  for (int i = 0; i < 8; ++i) {
    const Engine::Vector3 c{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                            i & 4 ? half.z : -half.z};
    xs[i] = glm::dot(c, right), ys[i] = glm::dot(c, up), zs[i] = glm::dot(c, forward);
    least = std::max({least, std::fabs(xs[i]) / sideways - zs[i], 0.5f - zs[i]});
    symmetric = std::max(symmetric, (ys[i] > 0 ? ys[i] / above : -ys[i] / below) - zs[i]);
  }
  // Raising the camera by u along its up axis moves every corner down the picture; at
  // distance d the corners fit for any u between these two.
  auto lowest = [&](float d) {
    float u = -1e30f;
    for (int i = 0; i < 8; ++i) u = std::max(u, ys[i] - above * (d + zs[i]));
    return u;
  };
  auto highest = [&](float d) {
    float u = 1e30f;
    for (int i = 0; i < 8; ++i) u = std::min(u, ys[i] + below * (d + zs[i]));
    return u;
  };
  // The nearest distance at which some raise fits: the range only widens farther out,
  // and the camera raised by nothing fits at `symmetric`.
  float nearD = least, farD = std::max(least, symmetric);
  if (lowest(nearD) > highest(nearD)) {
    for (int step = 0; step < 40; ++step) {
      const float mid = (nearD + farD) * 0.5f;
      (lowest(mid) <= highest(mid) ? farD : nearD) = mid;
    }
    nearD = farD;
  }
  return {nearD, (lowest(nearD) + highest(nearD)) * 0.5f};
}

void FollowCam::FrameBox(Engine::Vector3 low, Engine::Vector3 high) {
  Engine::Transform* cam = GetTransform();
  const Engine::Transform* rig = _followPlayerTrans.Get();
  if (!rig) return;
  const Engine::Camera* camera = GetComponent<Engine::Camera>();
  const float fovY = camera ? camera->FieldOfView() : 60.0f;
  const float aspect = camera && camera->PixelHeight() > 0 ? camera->Aspect() : 9.0f / 16.0f;
  // The camera keeps its own tilt inside the rig; the rig adds the rest, level sideways.
  const Engine::Quaternion camTilt = cam->LocalRotation();
  const float ownTilt = Engine::QuaternionToEuler(camTilt).x;
  const Engine::Quaternion rigRotation =
      Engine::EulerToQuaternion({_frameTilt - ownTilt, rig->EulerAngles().y, 0});
  const Engine::Quaternion view = rigRotation * camTilt;
  const BoxFraming fit =
      FitBox((high - low) * 0.5f, view, fovY, aspect, _frameTop, _frameSide);
  // In the rig's own axes: back from the centre along the camera's line, and raised.
  _frame = Frame{(low + high) * 0.5f, rigRotation,
                 camTilt * Engine::Vector3(0, fit.lift, -fit.distance)};
}

void FollowCam::SetOffsetByValue(float value) {
  const float t = std::clamp(value, 0.0f, 1.0f);
  _posOffset = _minPosVec + (_maxPosVec - _minPosVec) * t;
  _rotOffset = _minRotVec + (_maxRotVec - _minRotVec) * t;
}

void FollowCam::LateUpdate() {
  Engine::Transform* target = _targetTrans.Get();
  if (!_isFollow || (!target && !_frame)) return;

  // Each ease covers the same share of the remaining way every frame: an exponential
  // approach that snaps when a long frame makes the share reach 1.
  const float k =
      std::clamp(_moveSpeed * static_cast<float>(Engine::Time::DeltaTime()), 0.0f, 1.0f);
  if (_frame) {
    EaseTo(_frame->centre, _frame->cameraOffset, _frame->rigRotation, k);
    return;
  }

  EaseTo(target->Position(), _isStart ? _posOffset : _tutorialCamOffseet,
         _isStart ? Engine::EulerToQuaternion(_rotOffset) : Engine::Quaternion(1, 0, 0, 0), k);
}

void FollowCam::EaseTo(Engine::Vector3 rigGoal, Engine::Vector3 cameraGoal,
                       Engine::Quaternion goalRot, float k) {
  Engine::Transform* rig = _followPlayerTrans.Get();
  if (rig) {
    const Engine::Vector3 rigPos = rig->Position();
    rig->SetPosition(rigPos + (rigGoal - rigPos) * k);
  }

  Engine::Transform* cam = GetTransform();
  const Engine::Vector3 camPos = cam->LocalPosition();
  cam->SetLocalPosition(camPos + (cameraGoal - camPos) * k);

  if (rig) {
    Engine::Quaternion from = rig->Rotation();
    // The shorter way round: q and -q are the same rotation.
    const float dot =
        from.w * goalRot.w + from.x * goalRot.x + from.y * goalRot.y + from.z * goalRot.z;
    const Engine::Quaternion to = dot < 0 ? -goalRot : goalRot;
    Engine::Quaternion blended = from * (1.0f - k) + to * k;
    rig->SetRotation(glm::normalize(blended));
  }
}

}  // namespace Zephlor::InGame
