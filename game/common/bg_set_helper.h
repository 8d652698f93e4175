#pragma once
// Dresses a stage with one of its lighting sets: copies the set's sky colours onto the
// scene's sky material, sets the fog colour, paints the buildings, colours the road and
// shows the set's own group of props (trees, lamps …) of the scenery, hiding the others. A new stage draws
// a set at random; a retried stage keeps the set of the failed attempt, so the index is
// shared by every stage for the whole run of the app.

#include <memory>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"
#include "game/common/building_material_setter.h"
#include "game/common/stage_light_setting.h"
#include "game/common/stage_parts.h"

namespace Zephlor::Common {

class BGSetHelper : public BehaviourBase, public IStageBackgroundSet {
 public:
  static void Reflect(Engine::TypeBuilder<BGSetHelper>& t);

  // `isChangeBG`: draw a new set (a new stage) or keep the current one (a retry).
  void Init(bool isChangeBG) override;

  // The index of the current set, kept from stage to stage.
  static int LightSettingIndex() { return _lightSettingIndex; }

 private:
  std::shared_ptr<Engine::Material> _usedMaterial;
  std::vector<std::shared_ptr<const StageLightSetting>> _settingList;
  Engine::Ref<BuildingMaterialSetter> _buildingMaterialSetter;
  std::shared_ptr<Engine::Material> _roadMaterial;  // the road pieces' shared material
  Engine::Ref<Engine::Transform> _props;            // the groups of props, one per name
  static inline int _lightSettingIndex = 0;
};

}  // namespace Zephlor::Common
