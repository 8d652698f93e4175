#pragma once
// The base of UI controls that take input (buttons, toggles): whether the control is
// interactable, and whether the pointer is holding it down. A control ignores input
// when it or a canvas group above it is not interactable, or when it is inactive.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_interfaces.h"

namespace Engine {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  static void Reflect(TypeBuilder<Selectable>& t);

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  // Interactable itself, allowed by its canvas groups, active and enabled.
  bool IsInteractable() const;
  // True between a pointer down on the control and the matching pointer up.
  bool IsPressed() const { return _isPointerDown; }

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnDisable() override;

 protected:
  bool _interactable = true;
  bool _isPointerDown = false;
};

}  // namespace Engine
