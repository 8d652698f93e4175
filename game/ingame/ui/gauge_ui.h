#pragma once
// The charge gauge: a fill marker and a limit line that slide up a vertical track, and a
// label with the level limit. Fractions outside 0 … 1 are held to the ends of the track.

#include "engine/core/type_info.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/behaviour_base.h"
#include "game/ingame/ui/level_up_effector.h"

namespace Zephlor::InGame::UI {

class GaugeUI : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<GaugeUI>& t);

  // The fill marker at `value` of the track's height.
  void SetFillGauge(float value);
  // The limit line at `value` of the track's height.
  void SetLimitLine(float value);
  void SetLimitLevelText(int levelNum);
  UI::LevelUpEffector* LevelUpEffector() const { return _levelUpEffect.Get(); }

 private:
  float _maxPosY = 280;  // the y of a full value, in canvas units
  Engine::Ref<Engine::RectTransform> _limitLine;
  Engine::Ref<Engine::RectTransform> _fillGauge;
  Engine::Ref<UI::LevelUpEffector> _levelUpEffect;
  Engine::Ref<Engine::Text> _limitLevelText;
};

}  // namespace Zephlor::InGame::UI
