/*
 * Keeps a UI element over a point of the world by projecting the point to screen pixels, rescaling
 * that to canvas units and easing the element's anchored position there. Init and LateUpdate both
 * go through SetTrans, so the first placement is a partial step too, from wherever the element
 * stands.
 */
#include "game/ingame/ui/hud_object.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"

namespace Zephlor::InGame::UI {

void HUDObject::Reflect(Engine::TypeBuilder<HUDObject>& t) {
  t.Field("_targetTrans", &HUDObject::_targetTrans);
  t.Field("_canvasRect", &HUDObject::_canvasRect);
  t.Field("_rectTrans", &HUDObject::_rectTrans);
  t.Field("_posOffset", &HUDObject::_posOffset);
  t.Field("_isTransUpdate", &HUDObject::_isTransUpdate);
}
ENGINE_REGISTER_COMPONENT(HUDObject);

void HUDObject::Init(Engine::Transform* target, Engine::RectTransform* canvasRect) {
  _targetCam = Engine::Camera::Main();
  if (target) _targetTrans = target;
  if (canvasRect) _canvasRect = canvasRect;
  SetTrans();
}

void HUDObject::LateUpdate() {
  if (_isTransUpdate && _targetTrans) SetTrans();
}

void HUDObject::SetTrans() {
  // Looked up again while the reference is empty, so an element set up before a main camera exists
  // starts following later.
  if (!_targetCam) _targetCam = Engine::Camera::Main();
  const Engine::Transform* target = _targetTrans.Get();
  const Engine::Camera* camera = _targetCam.Get();
  Engine::RectTransform* rect = _rectTrans.Get();
  const Engine::RectTransform* canvasRect = _canvasRect.Get();
  if (!target || !camera || !rect || !canvasRect) return;

  const Engine::Vector3 screen = camera->WorldToScreenPoint(target->Position());
  const Engine::Rect canvas = canvasRect->Rect();
  // Pixels to canvas units: pixel 540 on a screen 1080 wide, with a canvas 720 wide, gives 540 /
  // 1080 * 720 = 360.
  const float x = screen.x / static_cast<float>(Engine::Screen::Width()) * canvas.width;
  const float y = screen.y / static_cast<float>(Engine::Screen::Height()) * canvas.height;
  // The offset is in canvas units, and z comes from it alone, so the projected depth is dropped.
  const Engine::Vector3 desired{x + _posOffset.x, y + _posOffset.y, _posOffset.z};

  // A third of the way per frame at 60 frames per second; slow frames land at once.
  const float k = std::clamp(static_cast<float>(Engine::Time::DeltaTime()) * 20.0f, 0.0f, 1.0f);
  const Engine::Vector3 current = rect->AnchoredPosition3D();
  rect->SetAnchoredPosition3D(current + (desired - current) * k);
}

}  // namespace Zephlor::InGame::UI
