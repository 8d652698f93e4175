#include "framework/ui/fast_button.h"

#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Quillfen::UI {

void FastButton::Reflect(Engine::TypeBuilder<FastButton>& t) {
  t.Base<Engine::Button>();
}
ENGINE_REGISTER_COMPONENT(FastButton);

void FastButton::OnPointerDown(const Engine::PointerEventData& eventData) {
  Button::OnPointerDown(eventData);
  if (!IsInteractable()) return;
  const double now = Engine::Time::RealtimeSinceStartup();
  // The first press always counts, even within half a second of start-up.
  if (_pressedOnce && now - sec < GUARD_SECONDS) return;
  _pressedOnce = true;
  sec = now;
  _onClick.Invoke();
}

void FastButton::OnPointerClick(const Engine::PointerEventData& /*eventData*/) {}

}  // namespace Quillfen::UI
