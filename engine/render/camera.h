#pragma once
// A camera: what the scene looks like from one object, and the projections between
// the world, the viewport (0 … 1 across the picture) and the screen (pixels from the
// bottom-left corner). The view is left-handed: the camera looks along its +z, with
// +y up and +x to the right of the picture.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/math/ray.h"

namespace Engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 0, SolidColor = 1, Depth = 2, Nothing = 3 };

class Camera final : public Component {
 public:
  static void Reflect(TypeBuilder<Camera>& t);

  // The first enabled camera on an active object that is marked main, or null.
  static Camera* Main();
  // Every enabled camera on an active object, in the order they were enabled.
  static void AllCameras(std::vector<Camera*>& out);

  // ---- projection ----
  float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float NearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
  float FarClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float distance) { _farClipPlane = distance; }
  bool Orthographic() const { return _orthographic; }
  void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
  float OrthographicSize() const { return _orthographicSize; }  // half the picture's height
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  // Width over height of the picture: of the target texture, else of the screen.
  float Aspect() const;
  int PixelWidth() const;
  int PixelHeight() const;

  // ---- drawing ----
  bool IsMain() const { return _isMain; }
  void SetIsMain(bool isMain) { _isMain = isMain; }
  float Depth() const { return _depth; }  // cameras draw in rising depth order
  void SetDepth(float depth) { _depth = depth; }
  CameraClearFlags ClearFlags() const { return _clearFlags; }
  void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
  Color BackgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(Color color) { _backgroundColor = color; }
  // Where the camera draws; null is the screen.
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return _targetTexture; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> target) {
    _targetTexture = std::move(target);
  }
  // Draws this camera now, into its target texture or the screen.
  void Render();

  // A shift of the view in the camera's own axes (right, up, forward), on top of its
  // transform: for shakes that must not move the transform the game reads.
  Vector3 ViewOffset() const { return _viewOffset; }
  void SetViewOffset(Vector3 offset) { _viewOffset = offset; }

  // ---- matrices ----
  Matrix4x4 WorldToCameraMatrix() const;  // camera space: +z forward; the view offset applied
  Matrix4x4 ProjectionMatrix() const;     // camera space to clip space, depth -1 … 1

  // ---- projections ----
  // Viewport: x, y in 0 … 1 across the picture; z is the distance in front of the camera.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // Screen: x, y in pixels from the bottom-left corner; z as above.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The world point at viewport (x, y), z units in front of the camera.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // The ray from the near plane through a screen point (z ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The camera-space point at viewport (x, y) and depth z.
  Vector3 ViewportToCameraPoint(Vector3 viewport) const;

  float _fieldOfView = 60;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000;
  bool _orthographic = false;
  float _orthographicSize = 5;
  bool _isMain = true;
  float _depth = 0;
  Vector3 _viewOffset{0, 0, 0};
  CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
  Color _backgroundColor{0.19f, 0.3f, 0.47f, 1};
  std::shared_ptr<RenderTexture> _targetTexture;

  static inline std::vector<Ref<Camera>> _enabled;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
