/*
 * Adds a level number to the following element: the inherited code moves it, while the methods
 * here touch only the text component, and do nothing to it when no label is bound.
 */
#include "game/ingame/ui/level_hud.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

void LevelHUD::Reflect(Engine::TypeBuilder<LevelHUD>& t) {
  t.Base<HUDObject>();
  t.Field("_levelText", &LevelHUD::_levelText);
  t.Field("_levelValue", &LevelHUD::_levelValue);
}
ENGINE_REGISTER_COMPONENT(LevelHUD);

void LevelHUD::SetFontSize(float size) {
  if (Engine::Text* text = _levelText.Get()) text->SetFontSize(size);
}

void LevelHUD::SetLevelValue(int value) {
  // Stored before the label is looked up, so LevelValue is right even without one.
  _levelValue = value;
  if (Engine::Text* text = _levelText.Get()) text->SetText(std::to_string(value));
}

void LevelHUD::HideText() {
  if (Engine::Text* text = _levelText.Get()) text->SetEnabled(false);
}

void LevelHUD::ShowText() {
  if (Engine::Text* text = _levelText.Get()) text->SetEnabled(true);
}

}  // namespace Zephlor::InGame::UI
