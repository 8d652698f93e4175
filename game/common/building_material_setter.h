#pragma once
// Paints every building of the scenery with one material (the lighting set's).

#include <memory>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/type_info.h"
#include "engine/render/mesh_renderer.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::Common {

class BuildingMaterialSetter : public BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<BuildingMaterialSetter>& t);

  // Sets `mat` as the shared material of every building renderer, in list order.
  void Init(const std::shared_ptr<Engine::Material>& mat);

 private:
  std::vector<Engine::Ref<Engine::MeshRenderer>> _buildingMeshList;
};

}  // namespace Zephlor::Common
