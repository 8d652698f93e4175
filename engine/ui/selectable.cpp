#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"

namespace Engine {

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("_interactable", &Selectable::_interactable);
}
ENGINE_REGISTER_COMPONENT(Selectable);

bool Selectable::IsInteractable() const {
  return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(*this);
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) _isPointerDown = true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
  _isPointerDown = false;
}

void Selectable::OnDisable() {
  _isPointerDown = false;
}

}  // namespace Engine
