/*
 * Drives the head gauge through the variant that suits the active mechanic type. Init switches one
 * item of the list on and copies its part handles over the ones bound through Reflect; the setters
 * then write to whatever handles are held. A setter whose part is missing does nothing.
 */
#include "game/ingame/ui/head_gauge_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/ui/fraction.h"

namespace Zephlor::InGame::UI {

using Common::MergeTypeHelper;

void HeadGaugeUI::Reflect(Engine::TypeBuilder<HeadGaugeUI>& t) {
  t.Field("_gaugeHUD", &HeadGaugeUI::_gaugeHUD);
  t.Field("_fillRect", &HeadGaugeUI::_fillRect);
  t.Field("_fillImg", &HeadGaugeUI::_fillImg);
  t.Field("_fillColor", &HeadGaugeUI::_fillColor);
  t.Field("_fullColor", &HeadGaugeUI::_fullColor);
  t.Field("_minScale", &HeadGaugeUI::_minScale);
  t.Field("_maxScale", &HeadGaugeUI::_maxScale);
  t.Field("_levelUpEffector", &HeadGaugeUI::_levelUpEffector);
  t.Field("_levelText", &HeadGaugeUI::_levelText);
  t.Field("_headUIItems", &HeadGaugeUI::_headUIItems);
}
ENGINE_REGISTER_COMPONENT(HeadGaugeUI);

// Adoption comes first because it replaces _gaugeHUD, and the HUD set up next must be the
// variant's own. If no variant is adopted, the HUD bound beforehand is set up instead.
void HeadGaugeUI::Init() {
  GetUIItemsCurrMechanic();
  // Neither target nor canvas: the variant keeps its own and positions itself once.
  if (HUDObject* hud = _gaugeHUD.Get()) hud->Init(nullptr, nullptr);
}

int HeadGaugeUI::VariantOf(MergeTypeHelper::MechanicType type) {
  // The second variant is the circular gauge that fills with the charge.
  return MechanicRules::Of(type).FillsHeadGauge() ? 1 : 0;
}

void HeadGaugeUI::GetUIItemsCurrMechanic() {
  const MergeTypeHelper* helper = MergeTypeHelper::Instance();
  if (!helper) return;  // the helper has logged its missing template
  const int index = VariantOf(helper->GameMechanicType());
  // The size check turns a short list into the warning below: with one item, index 1 gives null
  // instead of a read past the end.
  HeadUIItem* item = index < static_cast<int>(_headUIItems.size())
                         ? _headUIItems[static_cast<std::size_t>(index)].Get()
                         : nullptr;
  if (!item) {
    Engine::Debug::LogWarning("[HeadGaugeUI - GetUIItemsCurrMechanic] variant " +
                              std::to_string(index) + " is missing.");
    return;
  }
  // Only the chosen item is switched on and the others are left as they are, so they need to start
  // inactive.
  item->GetGameObject()->SetActive(true);
  // A target set before Init carries over to the variant.
  if (HUDObject* variantHud = item->HUDObject()) {
    // Must run before _gaugeHUD is reassigned, since the old HUD holds the target. On a repeated
    // Init with the same variant both are the same object and there is nothing to copy.
    if (const HUDObject* current = _gaugeHUD.Get(); current && current != variantHud)
      variantHud->SetTargetTrans(current->TargetTrans());
  }
  _gaugeHUD = item->HUDObject();
  _fillRect = item->FillRect();
  _fillImg = item->FillImg();
  _levelUpEffector = item->LevelUpEffector();
  _levelText = item->LevelText();
  _adoptedVariant = index;
}

void HeadGaugeUI::SetFillGauge(float value) {
  Engine::RectTransform* rect = _fillRect.Get();
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, FILL_SIZE_X);
  // Only the height shows the charge: 0.5 gives 82.5, and anything above 1 stays at 165.
  rect->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, MAX_FILL_VALUE * Fraction(value));
}

void HeadGaugeUI::SetFillGauge_Circle(float value) {
  Engine::Image* image = _fillImg.Get();
  if (!image) return;
  // 0.98 keeps the fill colour while 0.99 takes the full one, so a charge that ends a rounding
  // error short of 1 still shows as full.
  image->SetColor(value < 0.99f ? _fillColor : _fullColor);
  image->SetFillAmount(value);
}

void HeadGaugeUI::SetGaugeScale(float value) {
  const HUDObject* hud = _gaugeHUD.Get();
  Engine::RectTransform* rect = hud ? hud->RectTransform() : nullptr;
  if (!rect) return;
  // Linear between the two scales: from 1 to 2, a value of 0.25 gives 1.25. Both default to zero,
  // so they must be set or the gauge shrinks to nothing.
  rect->GetTransform()->SetLocalScale(_minScale + (_maxScale - _minScale) * Fraction(value));
}

void HeadGaugeUI::SetLimitLevel(int levelNum) {
  if (Engine::Text* text = _levelText.Get()) text->SetText("MAX " + std::to_string(levelNum));
}

void HeadGaugeUI::SetGaugeTarget(Engine::Transform* target) {
  if (HUDObject* hud = _gaugeHUD.Get()) hud->SetTargetTrans(target);
}

}  // namespace Zephlor::InGame::UI
