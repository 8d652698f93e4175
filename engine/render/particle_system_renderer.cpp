#include "engine/render/particle_system_renderer.h"

#include "engine/core/type_registry.h"

namespace Engine {

void ParticleSystemRenderer::Reflect(TypeBuilder<ParticleSystemRenderer>& t) {
  t.Field("_material", &ParticleSystemRenderer::_material);
}
ENGINE_REGISTER_COMPONENT(ParticleSystemRenderer);

void ParticleSystemRenderer::OnEnable() {
  _all.emplace_back(this);
}

void ParticleSystemRenderer::OnDisable() {
  std::erase_if(_all,
                [this](const Ref<ParticleSystemRenderer>& r) { return r.Get() == this || !r; });
}

}  // namespace Engine
