#pragma once
// A directional light: parallel rays along the object's +z, like the sun.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

class Light final : public Component {
 public:
  static void Reflect(TypeBuilder<Light>& t);

  // The first enabled light on an active object, or null: the one the scene is lit by.
  static Light* Sun();

  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Intensity() const { return _intensity; }
  void SetIntensity(float intensity) { _intensity = intensity; }
  // The direction the light travels, in world space.
  Vector3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Color _color = Color::White();
  float _intensity = 1;
  static inline std::vector<Ref<Light>> _enabled;
};

}  // namespace Engine
