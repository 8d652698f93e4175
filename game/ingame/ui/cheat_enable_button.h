#pragma once
// The hidden button that opens the cheat panel on a quick double tap, with a highlight
// while it is held. A tap keeps its count alive for DOUBLE_CLICK_ALLOW_TIME; the UI's
// own double-click count is added too, so a second tap it still counts opens the panel.

#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/rect_transform.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class StageUI;

class CheatEnableButton : public Common::BehaviourBase,
                          public Engine::IPointerClickHandler,
                          public Engine::IPointerDownHandler,
                          public Engine::IPointerUpHandler {
 public:
  static inline float DOUBLE_CLICK_ALLOW_TIME = 0.2f;
  static void Reflect(Engine::TypeBuilder<CheatEnableButton>& t);

  void OnPointerClick(const Engine::PointerEventData& eventData) override;
  void OnPointerDown(const Engine::PointerEventData& eventData) override;
  void OnPointerUp(const Engine::PointerEventData& eventData) override;

  int ClickCount() const { return _clickCount; }

 private:
  // Closes the window for a second tap once the allowed time has passed.
  Engine::Routine Co_DoubleClickHelper();
  void ShowHighlight(bool show);

  Engine::Ref<StageUI> _stageUI;
  Engine::Ref<Engine::RectTransform> _img;
  int _clickCount = 0;
  float _elapsed = 0;
};

}  // namespace Zephlor::InGame::UI
