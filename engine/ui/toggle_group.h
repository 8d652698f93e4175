#pragma once
// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
// Toggles join by naming the group.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Engine {

class Toggle;

class ToggleGroup final : public Component {
 public:
  static void Reflect(TypeBuilder<ToggleGroup>& t);

  bool AllowSwitchOff() const { return _allowSwitchOff; }
  void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }
  // Whether one of the group's toggles is on.
  bool AnyTogglesOn() const;
  // Turns every toggle of the group but `on` off.
  void NotifyToggleOn(const Toggle& on);
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Join(Toggle& toggle);
  void Leave(const Toggle& toggle);

  bool _allowSwitchOff = false;
  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace Engine
