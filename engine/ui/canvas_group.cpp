/*
 * Keeps a group's alpha in range and answers whether the chain of groups above a component accepts
 * input.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_layout.h"

namespace Engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("_alpha", &CanvasGroup::_alpha);
  t.Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts);
  t.Field("_interactable", &CanvasGroup::_interactable);
  t.Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}
ENGINE_REGISTER_COMPONENT(CanvasGroup);

// NaN is tested first because clamp would let it through; it becomes 0.
void CanvasGroup::SetAlpha(float alpha) {
  _alpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

// A group's own switch is read before its ignore flag, so a non-interactable group refuses even
// when it ignores its parents.
bool CanvasGroup::AllowsInteraction(const Component& component) {
  for (const Transform* t = component.GetTransform(); t; t = t->Parent()) {
    const auto* group = CanvasLayout::Find<CanvasGroup>(*t->GetGameObject());
    if (!group || !group->Enabled()) continue;
    if (!group->_interactable) return false;
    if (group->_ignoreParentGroups) return true;
  }
  return true;
}

}  // namespace Engine
