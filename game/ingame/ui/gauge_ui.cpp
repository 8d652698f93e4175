/*
 * Slides two markers along one vertical track and writes the limit's number. Both marker setters
 * share PlaceOnTrack and the same track height, so equal values put the fill and the limit line
 * level with each other.
 */
#include "game/ingame/ui/gauge_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/ingame/ui/fraction.h"

namespace Zephlor::InGame::UI {
namespace {

// At a height of 280, 0.5 gives y = 140 and 1.4 is held to 280. x and z are overwritten with 0, so
// an offset given to a marker does not last.
void PlaceOnTrack(Engine::RectTransform* marker, float maxPosY, float value) {
  if (!marker) return;
  const float y = maxPosY * Fraction(value);
  marker->SetAnchoredPosition3D({0, y, 0});
}

}  // namespace

void GaugeUI::Reflect(Engine::TypeBuilder<GaugeUI>& t) {
  t.Field("_maxPosY", &GaugeUI::_maxPosY);
  t.Field("_limitLine", &GaugeUI::_limitLine);
  t.Field("_fillGauge", &GaugeUI::_fillGauge);
  t.Field("_levelUpEffect", &GaugeUI::_levelUpEffect);
  t.Field("_limitLevelText", &GaugeUI::_limitLevelText);
}
ENGINE_REGISTER_COMPONENT(GaugeUI);

void GaugeUI::SetFillGauge(float value) {
  PlaceOnTrack(_fillGauge.Get(), _maxPosY, value);
}

void GaugeUI::SetLimitLine(float value) {
  PlaceOnTrack(_limitLine.Get(), _maxPosY, value);
}

void GaugeUI::SetLimitLevelText(int levelNum) {
  if (Engine::Text* text = _limitLevelText.Get()) text->SetText(std::to_string(levelNum));
}

}  // namespace Zephlor::InGame::UI
