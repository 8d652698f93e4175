/*
 * Registers the component and keeps it in the shared list of enabled renderers from OnEnable() to
 * OnDisable(); a runtime reset closes up the entries of those gone.
 */
#include "engine/render/particle_system_renderer.h"

#include "engine/core/engine_state.h"
#include "engine/core/type_registry.h"

namespace Engine {

void ParticleSystemRenderer::Reflect(TypeBuilder<ParticleSystemRenderer>& t) {
  t.Field("_material", &ParticleSystemRenderer::_material);
}
ENGINE_REGISTER_COMPONENT(ParticleSystemRenderer);
ENGINE_RESET_WITH_RUNTIME(ParticleSystemRendererList, &ParticleSystemRenderer::CloseUpEnabled)

void ParticleSystemRenderer::OnEnable() {
  _all.Add(*this);
}

void ParticleSystemRenderer::OnDisable() {
  _all.Remove(*this);
}

}  // namespace Engine
