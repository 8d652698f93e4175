/*
 * Measures a row of children and writes their anchors, sizes and positions. Arrange walks the
 * children three times: to count them, to add up the row's width, and to place them, since both
 * the shared width and the aligned start depend on the whole row. PreferredSize reads SizeDelta,
 * the same property that Arrange writes.
 */
#include "engine/ui/horizontal_layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void RectOffset::Reflect(StructBuilder<RectOffset>& s) {
  s.Field("left", &RectOffset::left);
  s.Field("right", &RectOffset::right);
  s.Field("top", &RectOffset::top);
  s.Field("bottom", &RectOffset::bottom);
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
  t.Field("_spacing", &HorizontalLayoutGroup::_spacing);
  t.Field("_padding", &HorizontalLayoutGroup::_padding);
  t.Field("_childAlignment", &HorizontalLayoutGroup::_childAlignment);
  t.Field("_childControlWidth", &HorizontalLayoutGroup::_childControlWidth);
  t.Field("_childControlHeight", &HorizontalLayoutGroup::_childControlHeight);
}
ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup);

namespace {

// The children that take part: active, with a rectangle.
template <class F>
void ForEachLaidOutChild(const Transform& parent, F&& f) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    Transform* child = parent.GetChild(i);
    // Only the child's own flag counts, so a row under an inactive parent is arranged the same
    // way.
    if (!child->GetGameObject()->ActiveSelf()) continue;
    if (auto* rt = CanvasLayout::Find<RectTransform>(*child->GetGameObject())) f(*rt);
  }
}

// A child's own size once it is anchored at a single point (as the group anchors it).
Vector2 PointAnchoredSize(const RectTransform& rt) {
  return rt.SizeDelta();
}

}  // namespace

Vector2 HorizontalLayoutGroup::PreferredSize() const {
  float width = 0, height = 0;
  int count = 0;
  ForEachLaidOutChild(*GetTransform(), [&](RectTransform& rt) {
    const Vector2 size = PointAnchoredSize(rt);
    width += size.x;
    height = std::max(height, size.y);
    ++count;
  });
  // Gaps lie between children only. Widths 50, 30 and 20 with spacing 10 and side paddings of 5
  // need 100 + 20 + 10 = 130; with no children only the padding is left.
  if (count > 1) width += _spacing * static_cast<float>(count - 1);
  return {width + _padding.left + _padding.right, height + _padding.top + _padding.bottom};
}

void HorizontalLayoutGroup::Arrange() {
  const auto* self = CanvasLayout::Find<RectTransform>(*GetGameObject());
  if (!self) return;
  const Rect rect = self->Rect();
  const float innerW = rect.width - _padding.left - _padding.right;
  const float innerH = rect.height - _padding.top - _padding.bottom;
  const int alignment = static_cast<int>(_childAlignment);
  // This relies on TextAnchor values running row by row, three to a row: 5 gives column 2 and row
  // 1, so right (1.0) and middle (0.5).
  const float alignX = static_cast<float>(alignment % 3) * 0.5f;  // left, centre, right
  const float alignY = static_cast<float>(alignment / 3) * 0.5f;  // upper, middle, lower

  int count = 0;
  ForEachLaidOutChild(*GetTransform(), [&](RectTransform&) { ++count; });
  // The shared width below divides by the count.
  if (count == 0) return;
  // An inner width of 320 with three children and spacing 10 gives (320 - 20) / 3 = 100 each.
  const float sharedW =
      (innerW - _spacing * static_cast<float>(count - 1)) / static_cast<float>(count);

  float total = 0;
  ForEachLaidOutChild(*GetTransform(), [&](RectTransform& rt) {
    total += _childControlWidth ? sharedW : PointAnchoredSize(rt).x;
  });
  // With shared widths this comes to the inner width, so the horizontal alignment has no room to
  // act.
  total += _spacing * static_cast<float>(count - 1);

  // x runs right from the left edge, y down from the top edge, in the group's units.
  float x = _padding.left + std::max(0.0f, innerW - total) * alignX;
  ForEachLaidOutChild(*GetTransform(), [&](RectTransform& rt) {
    Vector2 size = PointAnchoredSize(rt);
    if (_childControlWidth) size.x = sharedW;
    if (_childControlHeight) size.y = innerH;
    const float y = _padding.top + (innerH - size.y) * alignY;
    const Vector2 pivot = rt.Pivot();
    const Vector2 topLeft(0, 1);
    // Setters are called only for values that differ, so arranging a settled row again leaves its
    // children untouched.
    if (rt.AnchorMin() != topLeft) rt.SetAnchorMin(topLeft);
    if (rt.AnchorMax() != topLeft) rt.SetAnchorMax(topLeft);
    if (rt.SizeDelta() != size) rt.SetSizeDelta(size);
    // The position is that of the child's pivot, and y is negated because it points up from the
    // top-left anchor. At x 10 and y 5, a 100 by 40 child with a centred pivot goes to (60, -25).
    const Vector2 position(x + pivot.x * size.x, -(y + (1 - pivot.y) * size.y));
    if (rt.AnchoredPosition() != position) rt.SetAnchoredPosition(position);
    x += size.x + _spacing;
  });
}

}  // namespace Engine
