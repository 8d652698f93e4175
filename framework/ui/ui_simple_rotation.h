#pragma once
// Turns its element about the screen axis at a constant speed (degrees per second,
// counter-clockwise for a positive speed), every frame.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Quillfen::UI {

class UISimpleRotation : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<UISimpleRotation>& t);

  float RotationSpeed() const { return _rotationSpeed; }
  void SetRotationSpeed(float degreesPerSecond) { _rotationSpeed = degreesPerSecond; }
  // The current angle, 0 … 360 degrees.
  float Angle() const { return _rot; }

  void Update() override;

 private:
  float _rotationSpeed = 90;
  float _rot = 0;
};

}  // namespace Quillfen::UI
