#pragma once
// The small gauge that follows the player's head. At Init it adopts the variant of the
// active mechanic type (index 0 for A_Speed and B_Base, 1 for C_Limit and D_BodyShoot);
// from then on every operation acts on that variant's parts.

#include <vector>

#include "engine/core/type_info.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/behaviour_base.h"
#include "game/common/merge_type_helper.h"
#include "game/ingame/ui/head_ui_item.h"
#include "game/ingame/ui/hud_object.h"
#include "game/ingame/ui/level_up_effector.h"

namespace Zephlor::InGame::UI {

class HeadGaugeUI : public Common::BehaviourBase {
 public:
  static constexpr float MAX_FILL_VALUE = 165;  // bar height at a full value
  static constexpr float FILL_SIZE_X = 44;      // bar width
  static void Reflect(Engine::TypeBuilder<HeadGaugeUI>& t);

  // Adopts the variant of the active mechanic type and positions it once.
  void Init();
  // The bar: 44 wide, 165 × value high.
  void SetFillGauge(float value);
  // The radial fill, in the full colour from 0.99 on.
  void SetFillGauge_Circle(float value);
  // The gauge's scale between its minimum and maximum.
  void SetGaugeScale(float value);
  // "MAX " and the limit.
  void SetLimitLevel(int levelNum);
  // The object the gauge follows.
  void SetGaugeTarget(Engine::Transform* target);
  UI::LevelUpEffector* LevelUpEffector() const { return _levelUpEffector.Get(); }

  // The variant index for a mechanic type.
  static int VariantOf(Common::MergeTypeHelper::MechanicType type);
  // ---- inspection (state dump, tests) ----
  // The adopted variant's index, or -1 before Init.
  int AdoptedVariant() const { return _adoptedVariant; }
  UI::HUDObject* GaugeHUD() const { return _gaugeHUD.Get(); }

 private:
  void GetUIItemsCurrMechanic();

  Engine::Ref<UI::HUDObject> _gaugeHUD;
  Engine::Ref<Engine::RectTransform> _fillRect;
  Engine::Ref<Engine::Image> _fillImg;
  Engine::Color _fillColor = Engine::Color::White();
  Engine::Color _fullColor = Engine::Color::White();
  Engine::Vector3 _minScale{0, 0, 0};
  Engine::Vector3 _maxScale{0, 0, 0};
  Engine::Ref<UI::LevelUpEffector> _levelUpEffector;
  Engine::Ref<Engine::Text> _levelText;
  std::vector<Engine::Ref<HeadUIItem>> _headUIItems;
  int _adoptedVariant = -1;
};

}  // namespace Zephlor::InGame::UI
