/*
 * Exposes the click event to reflection and forwards pointer clicks to it, dropping those that
 * arrive while IsInteractable() is false.
 */
#include "engine/ui/button.h"

#include "engine/core/type_registry.h"

namespace Engine {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Base<Selectable>();
  t.Field("_onClick", &Button::_onClick);
}
ENGINE_REGISTER_COMPONENT(Button);

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) _onClick.Invoke();
}

}  // namespace Engine
