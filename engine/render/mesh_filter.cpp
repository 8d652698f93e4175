#include "engine/render/mesh_filter.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
  t.Field("_mesh", &MeshFilter::_mesh);
}
ENGINE_REGISTER_COMPONENT(MeshFilter);

void MeshFilter::Awake() {
  // The mesh is resolved now, while the scene is built, rather than in the first frame
  // that draws or measures it.
  if (_resolved || _mesh.empty()) return;
  if (auto type = Mesh::PrimitiveFromName(_mesh))
    _resolved = Mesh::Primitive(*type);
  else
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
