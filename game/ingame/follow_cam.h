#pragma once
// The follow camera, on the scene's main camera. The camera hangs under a rig (its
// parent); the rig chases a target (the runner, at times its head) and the camera sits
// at an offset inside the rig. Offset and tilt are eased between a close and a far
// framing by the head's size; before the stage starts the camera holds the tutorial
// framing. The camera belongs to the scene, not to a stage.

#include <optional>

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

  // The end of a stage: the whole world box `low` … `high` (the end row) in the picture.
  // The rig leaves its target and eases onto the box's centre, tilted so the camera
  // looks down the track at `_frameTilt` degrees, and the camera backs off until every
  // corner is on screen, clear of the top band the score and stage line take. Until the
  // next stage's PlaceAtStart or Release; a finish turn then circles the box.
  void FrameBox(Engine::Vector3 low, Engine::Vector3 high);
  bool IsFramingBox() const { return _frame.has_value(); }

  // Where a camera looking along `view` stands to see a box of half size `half` whole
  // and as large as it can: `distance` back from the box's centre along its line of
  // sight, raised by `lift` along its up axis. Every corner lies in the picture
  // (vertical field `fovY` degrees, width over height `aspect`) with the fraction `top`
  // of its height free at the top, and `side` free at each side and at the bottom.
  struct BoxFraming {
    float distance = 0, lift = 0;
  };
  static BoxFraming FitBox(Engine::Vector3 half, Engine::Quaternion view, float fovY,
                           float aspect, float top, float side);

  // After every Update, so the rig chases where the target ended this frame.
  void LateUpdate() override;

 private:
  // One frame's ease of the rig's place and turn and the camera's offset in it.
  void EaseTo(Engine::Vector3 rigGoal, Engine::Vector3 cameraGoal, Engine::Quaternion goalRot,
              float k);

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
  // The end-row framing: the view's tilt in degrees, and the share of the picture kept
  // free at the top (the HUD) and at each side.
  float _frameTilt = 32;
  float _frameTop = 0.17f;
  float _frameSide = 0.04f;
  struct Frame {
    Engine::Vector3 centre;
    Engine::Quaternion rigRotation;
    Engine::Vector3 cameraOffset;
  };
  std::optional<Frame> _frame;
};

}  // namespace Zephlor::InGame
