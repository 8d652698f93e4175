/*
 * Turns an object's transform and lens settings into view and projection matrices, and converts
 * points between world, viewport and screen. The viewport is the middle step: world points are
 * scaled down to it, and screen points pass through it on the way to a world point or ray. Enabled
 * cameras join a shared static list, which Main() and AllCameras() walk in order.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

namespace Engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("_fieldOfView", &Camera::_fieldOfView);
  t.Field("_nearClipPlane", &Camera::_nearClipPlane);
  t.Field("_farClipPlane", &Camera::_farClipPlane);
  t.Field("_orthographic", &Camera::_orthographic);
  t.Field("_orthographicSize", &Camera::_orthographicSize);
  t.Field("_isMain", &Camera::_isMain);
  t.Field("_depth", &Camera::_depth);
  t.Field("_clearFlags", &Camera::_clearFlags);
  t.Field("_backgroundColor", &Camera::_backgroundColor);
}
ENGINE_REGISTER_COMPONENT(Camera);

void Camera::OnEnable() {
  _enabled.emplace_back(this);
}

void Camera::OnDisable() {
  // Also drops references whose camera is gone, and keeps the rest in enabling order, which
  // decides Main() when several cameras are marked main.
  std::erase_if(_enabled, [this](const Ref<Camera>& c) { return c.Get() == this || !c; });
}

Camera* Camera::Main() {
  for (const auto& ref : _enabled)
    if (Camera* c = ref.Get(); c && c->_isMain) return c;
  return nullptr;
}

// Appends to `out` without clearing it first.
void Camera::AllCameras(std::vector<Camera*>& out) {
  for (const auto& ref : _enabled)
    if (Camera* c = ref.Get()) out.push_back(c);
}

int Camera::PixelWidth() const {
  return _targetTexture ? _targetTexture->Width() : Screen::Width();
}

int Camera::PixelHeight() const {
  return _targetTexture ? _targetTexture->Height() : Screen::Height();
}

float Camera::Aspect() const {
  // Cast before dividing: as integers, 1920 / 1080 would give 1 instead of about 1.78.
  return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

void Camera::Render() {
  Graphics::Current().RenderCamera(*this);
}

// The offset is the rightmost factor, so it applies before the rotation and runs along the
// camera's own axes; inverting the pose turns camera-to-world into world-to-camera.
Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Transform* t = GetTransform();
  // Scale does not change what a camera sees.
  const Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), t->Position()) *
                         glm::mat4_cast(t->Rotation()) *
                         glm::translate(Matrix4x4(1.0f), _viewOffset);
  return glm::inverse(pose);
}

Matrix4x4 Camera::ProjectionMatrix() const {
  if (_orthographic) {
    // Size 5 at an aspect of 2 shows 10 units of height and 20 of width.
    const float h = _orthographicSize, w = h * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, _nearClipPlane, _farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(_fieldOfView), Aspect(), _nearClipPlane, _farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 c = Vector3(WorldToCameraMatrix() * Vector4(world, 1.0f));
  // Straight from the frustum's slopes rather than through the projection matrix, so a
  // point on the frustum's edge lands on 0 or 1 as exactly as floats allow.
  const float halfH =
      _orthographic ? _orthographicSize : std::tan(glm::radians(_fieldOfView) * 0.5f);
  const float halfW = halfH * Aspect();
  // Perspective divides by depth. A point behind the camera has a negative z, which mirrors x and
  // y, so callers must check z before using them.
  const float w = _orthographic ? 1.0f : c.z;
  return {0.5f + 0.5f * c.x / (w * halfW), 0.5f + 0.5f * c.y / (w * halfH), c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Undoes the viewport scaling of WorldToViewportPoint(): with a 90 degree field of view and an
// aspect of 2, (1, 0.5, 10) gives (20, 0, 10).
Vector3 Camera::ViewportToCameraPoint(Vector3 viewport) const {
  const float halfH =
      _orthographic ? _orthographicSize : std::tan(glm::radians(_fieldOfView) * 0.5f);
  const float halfW = halfH * Aspect();
  const float w = _orthographic ? 1.0f : viewport.z;
  return {(viewport.x * 2 - 1) * halfW * w, (viewport.y * 2 - 1) * halfH * w, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform* t = GetTransform();
  return t->Position() + t->Rotation() * ViewportToCameraPoint(viewport);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()),
          screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * static_cast<float>(PixelWidth()),
          viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Transform* t = GetTransform();
  const Vector3 nearPoint = ViewportToCameraPoint({viewport.x, viewport.y, _nearClipPlane});
  // Perspective rays fan out from the camera's position, so the near point doubles as their
  // direction, not scaled to unit length here; orthographic rays run parallel and differ only in
  // origin.
  const Vector3 direction = _orthographic ? Vector3(0, 0, 1) : nearPoint;
  return Ray(t->Position() + t->Rotation() * nearPoint, t->Rotation() * direction);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace Engine
