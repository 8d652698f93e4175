#include "game/ingame/follow_cam.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/math/euler.h"

namespace Zephlor::InGame {

void FollowCam::Reflect(Engine::TypeBuilder<FollowCam>& t) {
  t.Field("_moveSpeed", &FollowCam::_moveSpeed);
  t.Field("_tutorialCamOffseet", &FollowCam::_tutorialCamOffseet);
  t.Field("_minPosVec", &FollowCam::_minPosVec);
  t.Field("_maxPosVec", &FollowCam::_maxPosVec);
  t.Field("_minRotVec", &FollowCam::_minRotVec);
  t.Field("_maxRotVec", &FollowCam::_maxRotVec);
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
}

void FollowCam::SetOffsetByValue(float value) {
  const float t = std::clamp(value, 0.0f, 1.0f);
  _posOffset = _minPosVec + (_maxPosVec - _minPosVec) * t;
  _rotOffset = _minRotVec + (_maxRotVec - _minRotVec) * t;
}

void FollowCam::LateUpdate() {
  Engine::Transform* target = _targetTrans.Get();
  if (!target || !_isFollow) return;

  // Each ease covers the same share of the remaining way every frame: an exponential
  // approach that snaps when a long frame makes the share reach 1.
  const float k =
      std::clamp(_moveSpeed * static_cast<float>(Engine::Time::DeltaTime()), 0.0f, 1.0f);

  Engine::Transform* rig = _followPlayerTrans.Get();
  if (rig) {
    const Engine::Vector3 rigPos = rig->Position();
    rig->SetPosition(rigPos + (target->Position() - rigPos) * k);
  }

  Engine::Transform* cam = GetTransform();
  const Engine::Vector3 goal = _isStart ? _posOffset : _tutorialCamOffseet;
  const Engine::Vector3 camPos = cam->LocalPosition();
  cam->SetLocalPosition(camPos + (goal - camPos) * k);

  if (rig) {
    const Engine::Quaternion goalRot =
        _isStart ? Engine::EulerToQuaternion(_rotOffset) : Engine::Quaternion(1, 0, 0, 0);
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
