#pragma once
// A UI element that follows a point of the 3D world: every frame it moves its anchored
// position, smoothly, to the point's projection on the canvas. The element is expected
// to be anchored at the lower-left corner of a parent that covers the whole canvas.

#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class HUDObject : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<HUDObject>& t);

  // Takes the main camera; a null target or canvas rectangle keeps the current one.
  // Positions the element once.
  void Init(Engine::Transform* target, Engine::RectTransform* canvasRect);

  Engine::RectTransform* RectTransform() const { return _rectTrans.Get(); }
  Engine::Transform* TargetTrans() const { return _targetTrans.Get(); }
  void SetTargetTrans(Engine::Transform* target) { _targetTrans = target; }

  // Follows after the target and the camera have moved in this frame's Update.
  void LateUpdate() override;

 protected:
  // Moves the element towards its target's projection on the canvas.
  void SetTrans();

 private:
  Engine::Ref<Engine::Camera> _targetCam;
  Engine::Ref<Engine::Transform> _targetTrans;
  Engine::Ref<Engine::RectTransform> _canvasRect;
  Engine::Ref<Engine::RectTransform> _rectTrans;
  Engine::Vector3 _posOffset{0, 0, 0};
  bool _isTransUpdate = true;
};

}  // namespace Zephlor::InGame::UI
