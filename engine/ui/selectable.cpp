/*
 * Pointer handlers record a press in _isPointerDown, and LateUpdate turns that flag and
 * IsInteractable into a tint. The tint is worked out afresh each time rather than pushed on a
 * change, so the setters need not touch the graphic.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine {

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("_interactable", &Selectable::_interactable);
  t.Field("_transition", &Selectable::_transition);
  t.Field("_targetGraphic", &Selectable::_targetGraphic);
  t.Field("_normalColor", &Selectable::_normalColor);
  t.Field("_pressedColor", &Selectable::_pressedColor);
  t.Field("_disabledColor", &Selectable::_disabledColor);
}
ENGINE_REGISTER_COMPONENT(Selectable);

bool Selectable::IsInteractable() const {
  return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(*this);
}

void Selectable::OnPointerDown(const PointerEventData&) {
  // A press on a blocked control is dropped, while OnPointerUp clears the flag unconditionally, so
  // blocking a control mid-press cannot leave it held after the release.
  if (IsInteractable()) _isPointerDown = true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
  _isPointerDown = false;
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = _targetGraphic.Get()) return g;
  // The graphic on the control's own object, looked up once (again if it goes).
  if (Graphic* g = _ownGraphic.Get()) return g;
  // The cache is mutable so that this const lookup can fill it. While the object has no graphic,
  // the search repeats on each call.
  _ownGraphic = GetComponent<Graphic>();
  return _ownGraphic.Get();
}

void Selectable::OnDisable() {
  // Without this reset, a control disabled while held could still read as pressed when it is
  // enabled again.
  _isPointerDown = false;
  if (Graphic* g = TargetGraphic(); g && _transition == SelectableTransition::ColorTint)
    g->SetTint(_normalColor);
}

void Selectable::LateUpdate() {
  if (_transition != SelectableTransition::ColorTint) return;
  Graphic* g = TargetGraphic();
  if (!g) return;
  // Blocked outranks pressed: a control blocked while held shows _disabledColor, then
  // _pressedColor if it is unblocked before the release.
  g->SetTint(!IsInteractable() ? _disabledColor : _isPointerDown ? _pressedColor : _normalColor);
}

}  // namespace Engine
