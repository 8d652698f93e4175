#pragma once
// A push button: a click on it, while it is interactable, invokes onClick.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  static void Reflect(TypeBuilder<Button>& t);

  UIEvent<>& OnClick() { return _onClick; }
  void OnPointerClick(const PointerEventData& eventData) override;

 protected:
  UIEvent<> _onClick;
};

}  // namespace Engine
