#pragma once
// The scene's look beyond its objects: linear fog, the sky material and the ambient
// light. A scene sets them through a SceneRenderSettings component; code may change
// them at any time (a stage's lighting set changes the fog colour).

#include <memory>

#include "engine/assets/material.h"
#include "engine/math/math_types.h"

namespace Engine {

class RenderSettings {
 public:
  // Linear fog: no fog up to the start distance, all fog colour from the end distance.
  static bool Fog() { return _fog; }
  static void SetFog(bool fog) { _fog = fog; }
  static Color FogColor() { return _fogColor; }
  static void SetFogColor(Color color) { _fogColor = color; }
  static float FogStartDistance() { return _fogStart; }
  static void SetFogStartDistance(float distance) { _fogStart = distance; }
  static float FogEndDistance() { return _fogEnd; }
  static void SetFogEndDistance(float distance) { _fogEnd = distance; }
  // The sky drawn behind everything by cameras that clear to the sky (a Sky material:
  // "_SkyColor" above, "_HorizonColor" level, "_GroundColor" below); null: the
  // camera's background colour.
  static const std::shared_ptr<Material>& Skybox() { return _skybox; }
  static void SetSkybox(std::shared_ptr<Material> material) { _skybox = std::move(material); }
  static Color AmbientLight() { return _ambient; }
  static void SetAmbientLight(Color color) { _ambient = color; }
  // Back to no fog, no sky and a grey ambient light (tests, scene loads).
  static void Reset();

 private:
  static inline bool _fog = false;
  static inline Color _fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float _fogStart = 0, _fogEnd = 300;
  static inline std::shared_ptr<Material> _skybox;
  static inline Color _ambient{0.4f, 0.4f, 0.4f, 1};
};

}  // namespace Engine
