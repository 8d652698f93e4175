#include "framework/ui/ui_simple_rotation.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Quillfen::UI {

void UISimpleRotation::Reflect(Engine::TypeBuilder<UISimpleRotation>& t) {
  t.Field("_rotationSpeed", &UISimpleRotation::_rotationSpeed);
}
ENGINE_REGISTER_COMPONENT(UISimpleRotation);

void UISimpleRotation::Update() {
  _rot += static_cast<float>(Engine::Time::DeltaTime()) * _rotationSpeed;
  // A long frame or a fast spinner can step more than a turn at once.
  _rot = std::fmod(_rot, 360.0f);
  if (_rot < 0) _rot += 360;
  GetTransform()->SetLocalEulerAngles({0, 0, _rot});
}

}  // namespace Quillfen::UI
