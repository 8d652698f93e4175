#pragma once
// A label over a world object that shows an integer level.

#include "engine/ui/text.h"
#include "game/ingame/ui/hud_object.h"

namespace Zephlor::InGame::UI {

class LevelHUD : public HUDObject {
 public:
  static void Reflect(Engine::TypeBuilder<LevelHUD>& t);

  void SetFontSize(float size);
  int LevelValue() const { return _levelValue; }
  // Stores the level and shows it as decimal text.
  void SetLevelValue(int value);
  // The label's object stays active; only the label component is switched.
  void HideText();
  void ShowText();

 private:
  Engine::Ref<Engine::Text> _levelText;
  int _levelValue = 0;
};

}  // namespace Zephlor::InGame::UI
