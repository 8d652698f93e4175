/*
 * Converts the screen's safe area from pixels to anchor fractions and sets them on the element's
 * RectTransform.
 */
#include "engine/ui/safe_area.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void SafeArea::Reflect(TypeBuilder<SafeArea>& t) {
  t.Field("_edges", &SafeArea::_edges);
}
ENGINE_REGISTER_COMPONENT(SafeArea);

void SafeArea::Apply() {
  auto* rt = CanvasLayout::Find<RectTransform>(*GetGameObject());
  if (!rt) return;
  const Rect area = Screen::SafeArea();
  const auto w = static_cast<float>(Screen::Width());
  const auto h = static_cast<float>(Screen::Height());
  // An edge that is not chosen keeps the full-screen anchor, 0 or 1. A left inset of 50 on a
  // screen 1000 wide gives 0.05.
  const Vector2 min((_edges & kSafeAreaLeft) ? area.x / w : 0,
                    (_edges & kSafeAreaBottom) ? area.y / h : 0);
  const Vector2 max((_edges & kSafeAreaRight) ? area.XMax() / w : 1,
                    (_edges & kSafeAreaTop) ? area.YMax() / h : 1);
  // The setters mark the layout as changed, so equal anchors are not set again. Size delta and
  // anchored position stay as they are and still add to the result.
  if (rt->AnchorMin() != min) rt->SetAnchorMin(min);
  if (rt->AnchorMax() != max) rt->SetAnchorMax(max);
}

}  // namespace Engine
