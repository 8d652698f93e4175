/*
 * Clicks and both public setters end in Set, which decides whether the change is permitted, stores
 * it, updates the graphic, has the group turn the others off and raises the event last. Group
 * membership is made in OnEnable or SetGroup.
 */
#include "engine/ui/toggle.h"

#include "engine/core/type_registry.h"
#include "engine/ui/toggle_group.h"

namespace Engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Base<Selectable>();
  t.Field("_isOn", &Toggle::_isOn);
  t.Field("_graphic", &Toggle::_graphic);
  t.Field("_group", &Toggle::_group);
  t.Field("_onValueChanged", &Toggle::_onValueChanged);
}
ENGINE_REGISTER_COMPONENT(Toggle);

void Toggle::OnEnable() {
  // A group filled in through the reflected field never passes through SetGroup, so the toggle
  // joins here. Join ignores a toggle it already holds, so enabling again adds no duplicate.
  if (ToggleGroup* group = _group.Get()) group->Join(*this);
  if (Graphic* graphic = _graphic.Get()) graphic->SetEnabled(_isOn);
}

ToggleGroup* Toggle::Group() const { return _group.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = _group.Get()) old->Leave(*this);
  _group = group;
  if (group) {
    group->Join(*this);
    // A toggle that arrives already on wins over the group's current one.
    if (_isOn) group->NotifyToggleOn(*this);
  }
}

void Toggle::SetIsOn(bool value) {
  Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
  Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
  // Setting the current value again raises no event.
  if (_isOn == value) return;
  ToggleGroup* group = _group.Get();
  // The last toggle on in a group that must keep one on stays on.
  if (!value && group && !group->AllowSwitchOff() && IsActiveAndEnabled()) {
    bool otherOn = false;
    for (const Ref<Toggle>& t : group->_toggles)
      if (t.Get() && t.Get() != this && t->_isOn) otherOn = true;
    if (!otherOn) return;
  }
  // The state is stored before the group is told, so listeners of the toggles being turned off
  // already see this one on. With A on, clicking B runs A's listeners first, then B's.
  _isOn = value;
  if (Graphic* graphic = _graphic.Get()) graphic->SetEnabled(value);
  if (value && group) group->NotifyToggleOn(*this);
  if (notify) _onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!_isOn);
}

}  // namespace Engine
