/*
 * Counts taps and opens the cheat panel once the count passes one, then counts afresh. Each click
 * resets a shared timer and starts a coroutine that clears the count when the time is up; press
 * and release only switch the highlight.
 */
#include "game/ingame/ui/cheat_enable_button.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::InGame::UI {

void CheatEnableButton::Reflect(Engine::TypeBuilder<CheatEnableButton>& t) {
  t.Field("_stageUI", &CheatEnableButton::_stageUI);
  t.Field("_img", &CheatEnableButton::_img);
}
ENGINE_REGISTER_COMPONENT(CheatEnableButton);

void CheatEnableButton::OnPointerClick(const Engine::PointerEventData& eventData) {
  _clickCount += eventData.clickCount;
  if (_clickCount > 1) {
    if (StageUI* stageUI = _stageUI.Get()) stageUI->ShowCheatPanel();
    _clickCount = 0;
  }
  // Reset before the coroutine starts: a value left at 0.2 or more by the last window would end
  // its loop at once and clear the tap just counted.
  _elapsed = 0;
  StartCoroutine(Co_DoubleClickHelper());
}

void CheatEnableButton::OnPointerDown(const Engine::PointerEventData&) {
  ShowHighlight(true);
}

void CheatEnableButton::OnPointerUp(const Engine::PointerEventData&) {
  ShowHighlight(false);
}

Engine::Routine CheatEnableButton::Co_DoubleClickHelper() {
  // Every running copy adds to the one _elapsed, so taps in flight close it sooner.
  while (_elapsed < DOUBLE_CLICK_ALLOW_TIME) {
    _elapsed += static_cast<float>(Engine::Time::DeltaTime());
    co_await Engine::NextFrame{};
  }
  _clickCount = 0;
}

void CheatEnableButton::ShowHighlight(bool show) {
  if (Engine::RectTransform* img = _img.Get()) img->GetGameObject()->SetActive(show);
}

}  // namespace Zephlor::InGame::UI
