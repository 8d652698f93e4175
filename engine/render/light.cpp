/*
 * Keeps the enabled lights in the order they were enabled, so Sun() falls to the next one when the
 * first is disabled.
 */
#include "engine/render/light.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Engine {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("_color", &Light::_color);
  t.Field("_intensity", &Light::_intensity);
}
ENGINE_REGISTER_COMPONENT(Light);

Light* Light::Sun() {
  for (const auto& ref : _enabled)
    if (Light* l = ref.Get()) return l;
  return nullptr;
}

Vector3 Light::Direction() const {
  return GetTransform()->Forward();
}

void Light::OnEnable() {
  _enabled.emplace_back(this);
}

void Light::OnDisable() {
  // Entries whose light is already gone are dropped in the same pass.
  std::erase_if(_enabled, [this](const Ref<Light>& l) { return l.Get() == this || !l; });
}

}  // namespace Engine
