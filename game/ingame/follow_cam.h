#pragma once
// The follow camera, on the scene's main camera. The camera hangs under a rig (its
// parent); the rig chases a target (the runner, at times its head) and the camera sits
// at an offset inside the rig. Offset and tilt are eased between a close and a far
// framing by the head's size; before the stage starts the camera holds the tutorial
// framing. The camera belongs to the scene, not to a stage.

#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_parts.h"

namespace Zephlor::InGame {

class FollowCam : public Common::BehaviourBase, public Common::IStageFollowCam {
 public:
  static void Reflect(Engine::TypeBuilder<FollowCam>& t);

  // Chases `target`; the rig is the camera's parent.
  void Init(Engine::Transform* target);
  // The rig on its target, level, the camera at the tutorial offset, the chase on: a new
  // stage starts there wherever the last one left the camera (turned round a finish,
  // or over a gap the runner fell into), never flying there through the scene.
  void PlaceAtStart() override;
  // Play framing (the stage's first touch).
  void OnStart() override;
  // Tutorial framing again, for the next stage.
  void Release() override;
  // Framing between the smallest (0) and the largest head (1); clamped.
  void SetOffsetByValue(float value);

  Engine::Transform* TargetTrans() const { return _targetTrans.Get(); }
  void SetTargetTrans(Engine::Transform* target) { _targetTrans = target; }
  // The rig, taken in Init.
  Engine::Transform* PlayerFollower() const { return _followPlayerTrans.Get(); }
  // Freezes (false) or resumes (true) the chase.
  void IsFollow(bool isFollow) { _isFollow = isFollow; }

  // After every Update, so the rig chases where the target ended this frame.
  void LateUpdate() override;

 private:
  Engine::Ref<Engine::Transform> _followPlayerTrans;
  Engine::Ref<Engine::Transform> _targetTrans;
  float _moveSpeed = 3;
  Engine::Vector3 _posOffset{0, 0, 0};
  Engine::Vector3 _rotOffset{0, 0, 0};
  bool _isStart = false;
  bool _isFollow = true;
  Engine::Vector3 _tutorialCamOffseet{0, 0, 0};
  Engine::Vector3 _minPosVec{0, 0, 0};
  Engine::Vector3 _maxPosVec{0, 0, 0};
  Engine::Vector3 _minRotVec{0, 0, 0};
  Engine::Vector3 _maxRotVec{0, 0, 0};
};

}  // namespace Zephlor::InGame
