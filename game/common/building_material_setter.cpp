/*
 * Hands one shared material to each renderer in a list filled through reflection;
 * BGSetHelper::Init calls it with the chosen set's building material. A null material is turned
 * down before the loop, so the buildings keep the look they had.
 */
#include "game/common/building_material_setter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Zephlor::Common {

void BuildingMaterialSetter::Reflect(Engine::TypeBuilder<BuildingMaterialSetter>& t) {
  t.Field("_buildingMeshList", &BuildingMaterialSetter::_buildingMeshList);
}
ENGINE_REGISTER_COMPONENT(BuildingMaterialSetter);

void BuildingMaterialSetter::Init(const std::shared_ptr<Engine::Material>& mat) {
  if (!mat) {
    Engine::Debug::LogWarning("[BuildingMaterialSetter - Init] mat 이 널입니다.");
    return;
  }
  // A building destroyed since the list was made is skipped.
  for (const auto& renderer : _buildingMeshList)
    if (Engine::MeshRenderer* r = renderer.Get()) r->SetSharedMaterial(mat);
}

}  // namespace Zephlor::Common
