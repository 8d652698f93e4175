/*
 * Picks one entry of the setting list and pushes its colours, building material and prop group
 * into the scene. An empty list or a null entry ends Init before anything in the scene changes.
 * After that each target is optional: a missing one costs only its own step, and the rest of the
 * set is still applied.
 */
#include "game/common/bg_set_helper.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_settings.h"

namespace Zephlor::Common {

void BGSetHelper::Reflect(Engine::TypeBuilder<BGSetHelper>& t) {
  t.Field("_usedMaterial", &BGSetHelper::_usedMaterial);
  t.Field("_settingList", &BGSetHelper::_settingList);
  t.Field("_buildingMaterialSetter", &BGSetHelper::_buildingMaterialSetter);
  t.Field("_roadMaterial", &BGSetHelper::_roadMaterial);
  t.Field("_props", &BGSetHelper::_props);
}
ENGINE_REGISTER_COMPONENT(BGSetHelper);

void BGSetHelper::Init(bool isChangeBG) {
  const int count = static_cast<int>(_settingList.size());
  if (count == 0) {
    Engine::Debug::LogWarning("[BGSetHelper - Init] settingList 가 비어있습니다.");
    return;
  }
  // A kept index from a stage with more sets than this one is drawn anew rather than
  // read past the end of this list.
  if (isChangeBG || _lightSettingIndex < 0 || _lightSettingIndex >= count)
    _lightSettingIndex = Engine::Random::Range(0, count);

  // The index is within the list by now: a kept 4 with a list of 3 sets was drawn again above.
  const StageLightSetting* set = _settingList[_lightSettingIndex].get();
  if (!set) {
    Engine::Debug::LogWarning("[BGSetHelper - Init] " + std::to_string(_lightSettingIndex) +
                              " 번 setting 이 널입니다.");
    return;
  }
  if (_usedMaterial && set->SkyboxMaterial()) {
    static constexpr std::array<std::string_view, 3> kSkyColors = {"_SkyColor", "_HorizonColor",
                                                                   "_GroundColor"};
    for (std::string_view name : kSkyColors)
      _usedMaterial->SetColor(name, set->SkyboxMaterial()->GetColor(name));
  } else {
    // Reached when either material is null, the scene's or the set's; the sky then keeps its
    // current colours.
    Engine::Debug::LogWarning("[BGSetHelper - Init] usedMaterial 이 널입니다.");
  }
  Engine::RenderSettings::SetFogColor(set->FogColor());
  if (BuildingMaterialSetter* setter = _buildingMaterialSetter.Get())
    setter->Init(set->BuildingMaterial());
  else
    Engine::Debug::LogWarning("[BGSetHelper - Init] buildingMaterialSetter 가 널입니다.");
  if (_roadMaterial) _roadMaterial->SetColor(Engine::Material::kBaseColor, set->RoadColor());
  if (Engine::Transform* props = _props.Get())
    for (int i = 0; i < props->ChildCount(); ++i) {
      Engine::Transform* group = props->GetChild(i);
      // Every group is switched, not just the matching one, since this is what hides the group
      // shown by an earlier set. A name that matches no group hides them all.
      group->GetGameObject()->SetActive(group->GetGameObject()->Name() == set->Props());
    }
}

}  // namespace Zephlor::Common
