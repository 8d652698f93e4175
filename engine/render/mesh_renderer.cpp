/*
 * Lists the enabled renderers and gives each its own material on demand: PrepareMaterial() can
 * make the copy early, and Material() then adopts it.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine_state.h"
#include "engine/core/type_registry.h"

namespace Engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("_material", &MeshRenderer::_material);
}
ENGINE_REGISTER_COMPONENT(MeshRenderer);
ENGINE_RESET_WITH_RUNTIME(MeshRendererList, &MeshRenderer::CloseUpEnabled)

std::shared_ptr<Engine::Material> MeshRenderer::Material() {
  if (_material && !_ownsMaterial) {
    _material = _prepared && _preparedFrom == _material ? std::move(_prepared)
                                                         : Engine::Material::Instance(*_material);
    _ownsMaterial = true;
    _prepared.reset();
    _preparedFrom.reset();
  }
  return _material;
}

void MeshRenderer::PrepareMaterial() {
  if (!_material || _ownsMaterial) return;
  _prepared = Engine::Material::Instance(*_material);
  // Holding the source as well keeps its address from being reused by another material, so the
  // comparison in Material() cannot match by accident.
  _preparedFrom = _material;
}

void MeshRenderer::OnEnable() {
  _all.Add(*this);
}

void MeshRenderer::OnDisable() {
  _all.Remove(*this);
}

}  // namespace Engine
