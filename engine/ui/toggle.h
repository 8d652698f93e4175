#pragma once
// An on/off switch: a click flips it while it is interactable. A toggle in a group
// turns the group's other toggles off when it turns on. The optional graphic (a check
// mark) is enabled while the toggle is on.

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Engine {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  static void Reflect(TypeBuilder<Toggle>& t);

  bool IsOn() const { return _isOn; }
  // Changes the state and, when it changed, invokes onValueChanged.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  UIEvent<bool>& OnValueChanged() { return _onValueChanged; }
  ToggleGroup* Group() const;
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(const PointerEventData& eventData) override;
  void OnEnable() override;

 private:
  void Set(bool value, bool notify);

  bool _isOn = false;
  Ref<Graphic> _graphic;
  Ref<ToggleGroup> _group;
  UIEvent<bool> _onValueChanged;
};

}  // namespace Engine
