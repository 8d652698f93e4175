#pragma once
// Settings for a whole branch of UI elements: an opacity multiplied into everything
// below, and whether the branch catches pointer events and accepts input. Nested
// groups multiply their alphas and combine their switches (all must allow), unless a
// group ignores the groups above it.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Engine {

class CanvasGroup final : public Component {
 public:
  static void Reflect(TypeBuilder<CanvasGroup>& t);

  float Alpha() const { return _alpha; }
  // Held to 0 … 1.
  void SetAlpha(float alpha);
  // False lets pointer events pass through the branch to what lies below it.
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
  // False makes buttons, toggles and scroll views in the branch ignore input.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

  // Whether the groups above `component` (on its own object included) allow input.
  static bool AllowsInteraction(const Component& component);

 private:
  float _alpha = 1;
  bool _blocksRaycasts = true;
  bool _interactable = true;
  bool _ignoreParentGroups = false;
};

}  // namespace Engine
