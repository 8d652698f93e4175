#pragma once
// Which mesh an object draws: a built-in primitive by name, or a mesh set by code.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/render/mesh.h"

namespace Engine {

class MeshFilter final : public Component {
 public:
  static void Reflect(TypeBuilder<MeshFilter>& t);

  // The mesh; a primitive name that is not known gives no mesh (logged once at Awake).
  std::shared_ptr<const Mesh> GetMesh() const;
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  void SetPrimitive(PrimitiveType type) { SetMesh(Mesh::Primitive(type)); }

  void Awake() override;

 private:
  std::string _mesh;  // primitive name, from the document
  mutable std::shared_ptr<const Mesh> _resolved;
};

}  // namespace Engine
