/*
 * Gives the code that drives the head gauge one place to reach the parts of a variant; it holds
 * references and has no logic of its own. Each getter resolves its reference at the time of the
 * call and hands out a plain pointer, which is null while nothing is bound, so test it before use.
 */
#pragma once
// One prepared variant of the head gauge: its follow anchor, fill (bar or radial),
// effector and level label.

#include "engine/core/type_info.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/behaviour_base.h"
#include "game/ingame/ui/hud_object.h"
#include "game/ingame/ui/level_up_effector.h"

namespace Zephlor::InGame::UI {

class HeadUIItem : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<HeadUIItem>& t);

  UI::HUDObject* HUDObject() const { return _hudObject.Get(); }
  Engine::RectTransform* FillRect() const { return _fillRect.Get(); }
  Engine::Image* FillImg() const { return _fillImg.Get(); }
  UI::LevelUpEffector* LevelUpEffector() const { return _levelUpEffector.Get(); }
  Engine::Text* LevelText() const { return _levelText.Get(); }

 private:
  Engine::Ref<UI::HUDObject> _hudObject;
  Engine::Ref<Engine::RectTransform> _fillRect;
  Engine::Ref<Engine::Image> _fillImg;
  Engine::Ref<UI::LevelUpEffector> _levelUpEffector;
  Engine::Ref<Engine::Text> _levelText;
};

}  // namespace Zephlor::InGame::UI
