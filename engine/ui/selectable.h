#pragma once
// The base of UI controls that take input (buttons, toggles): whether the control is
// interactable, and whether the pointer is holding it down. A control ignores input
// when it or a canvas group above it is not interactable, or when it is inactive.
// With the colour-tint transition the target graphic (the graphic on the control's own
// object unless set) is shaded by the control's state, after every frame's updates.

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/ui/event_interfaces.h"

namespace Engine {

class Graphic;

enum class SelectableTransition { None = 0, ColorTint = 1 };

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
  void LateUpdate() override;

 protected:
  Graphic* TargetGraphic() const;

  bool _interactable = true;
  bool _isPointerDown = false;
  SelectableTransition _transition = SelectableTransition::ColorTint;
  Ref<Graphic> _targetGraphic;
  mutable Ref<Graphic> _ownGraphic;
  Color _normalColor = Color::White();
  Color _pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color _disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::SelectableTransition, "None", "ColorTint");
