#include "engine/render/mesh_filter.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
  t.Field("_mesh", &MeshFilter::_mesh);
}
ENGINE_REGISTER_COMPONENT(MeshFilter);

void MeshFilter::Awake() {
  if (!_resolved && !_mesh.empty() && !Mesh::PrimitiveFromName(_mesh))
    Debug::LogError("[MeshFilter] " + Name() + ": unknown mesh \"" + _mesh + "\"");
}

std::shared_ptr<const Mesh> MeshFilter::GetMesh() const {
  if (!_resolved && !_mesh.empty()) {
    if (auto type = Mesh::PrimitiveFromName(_mesh)) _resolved = Mesh::Primitive(*type);
  }
  return _resolved;
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh) {
  _resolved = std::move(mesh);
  _mesh.clear();
}

}  // namespace Engine
