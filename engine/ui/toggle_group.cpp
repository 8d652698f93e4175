/*
 * Holds weakly kept references to its toggles and turns them off through their own SetIsOn, so
 * their graphics and events follow. Toggle::Set reads _allowSwitchOff to refuse turning the last
 * one off, so the group raises that flag while it switches toggles itself.
 */
#include "engine/ui/toggle_group.h"

#include "engine/core/type_registry.h"
#include "engine/ui/toggle.h"

namespace Engine {

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t) {
  t.Field("_allowSwitchOff", &ToggleGroup::_allowSwitchOff);
}
ENGINE_REGISTER_COMPONENT(ToggleGroup);

void ToggleGroup::Join(Toggle& toggle) {
  // References to destroyed toggles are swept out here and in Leave; the other methods skip them.
  std::erase_if(_toggles, [](const Ref<Toggle>& t) { return !t; });
  for (const Ref<Toggle>& t : _toggles)
    if (t == &toggle) return;
  _toggles.emplace_back(&toggle);
}

void ToggleGroup::Leave(const Toggle& toggle) {
  std::erase_if(_toggles, [&toggle](const Ref<Toggle>& t) { return !t || t == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const Ref<Toggle>& t : _toggles)
    if (t && t->IsOn()) return true;
  return false;
}

void ToggleGroup::NotifyToggleOn(const Toggle& on) {
  const auto toggles = _toggles;  // turning one off may call back into the group
  for (const Ref<Toggle>& t : toggles) {
    Toggle* toggle = t.Get();
    if (toggle && toggle != &on && toggle->IsOn()) {
      // The old value is saved and put back, not simply set to false, because the group may permit
      // switching off or may already be inside SetAllTogglesOff.
      const bool allow = _allowSwitchOff;
      _allowSwitchOff = true;  // switching to another toggle always turns this one off
      toggle->SetIsOn(false);
      _allowSwitchOff = allow;
    }
  }
}

void ToggleGroup::SetAllTogglesOff() {
  const bool allow = _allowSwitchOff;
  // Without this, the last toggle still on would find no other one on and refuse to turn off.
  _allowSwitchOff = true;
  // The walk uses a copy because a listener may make a toggle join or leave, which would
  // invalidate iterators into _toggles.
  const auto toggles = _toggles;
  for (const Ref<Toggle>& t : toggles)
    if (Toggle* toggle = t.Get()) toggle->SetIsOn(false);
  _allowSwitchOff = allow;
}

}  // namespace Engine
