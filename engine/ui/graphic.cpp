/*
 * Turns an element's rectangle, or a quad given by a subclass, into a draw-list item in screen
 * space. Both helpers map the corners through the state's matrix, multiply in the tint and the
 * inherited alpha, and copy the clip. They return the new item so that the caller can add its
 * sprite or fill, or null when nothing was added.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("_color", &Graphic::_color);
  t.Field("_raycastTarget", &Graphic::_raycastTarget);
}
ENGINE_REGISTER_COMPONENT(Graphic);

RectTransform* Graphic::GetRectTransform() const {
  return CanvasLayout::Find<RectTransform>(*GetGameObject());
}

void Graphic::Populate(UIDrawList&, const UIDrawState&) const {}

UIDrawItem* Graphic::AddRectItem(UIDrawList& list, const UIDrawState& state,
                                 UIDrawKind kind) const {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return nullptr;
  // Alphas multiply: a half-transparent colour in a group at 0.5 draws at 0.25.
  const float alpha = _color.a * _tint.a * state.alpha;
  // Nothing to see: fully transparent items are left out of the list.
  if (alpha <= 0) return nullptr;

  const Rect r = rt->Rect();
  const Matrix4x4& m = state.localToScreen;
  auto place = [&m](float x, float y) {
    const Vector4 p = m * Vector4(x, y, 0, 1);
    return Vector2(p.x, p.y);
  };
  UIDrawItem& item = list.Add(kind);
  // Corners run bottom-left, bottom-right, top-right, top-left; Image cuts its fills by these
  // indices.
  item.corners[0] = place(r.x, r.y);
  item.corners[1] = place(r.XMax(), r.y);
  item.corners[2] = place(r.XMax(), r.YMax());
  item.corners[3] = place(r.x, r.YMax());
  item.position = place(0, 0);
  const Vector2 xAxis(m[0][0], m[0][1]), yAxis(m[1][0], m[1][1]);
  // The axis lengths carry the scale. With an x axis of (0, 2), a width of 100 becomes 200 pixels
  // and the rotation is 90 degrees.
  item.size = {r.width * glm::length(xAxis), r.height * glm::length(yAxis)};
  item.pivot = rt->Pivot();
  item.rotation = glm::degrees(std::atan2(xAxis.y, xAxis.x));
  item.color = {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, alpha};
  item.clipped = state.clipped;
  item.clip = state.clip;
  return &item;
}

UIDrawItem* Graphic::AddLocalQuad(UIDrawList& list, const UIDrawState& state,
                                  const Vector2 corners[4], Vector4 uv, Color color) const {
  // The caller's colour replaces `_color` here, but the tint still applies.
  const float alpha = color.a * _tint.a * state.alpha;
  if (alpha <= 0) return nullptr;
  const Matrix4x4& m = state.localToScreen;
  UIDrawItem& item = list.Add(UIDrawKind::Quad);
  for (int i = 0; i < 4; ++i) {
    const Vector4 p = m * Vector4(corners[i], 0, 1);
    item.corners[i] = {p.x, p.y};
  }
  // The frame of the quad: its first edge gives the direction, its sides the size.
  const Vector2 bottom = item.corners[1] - item.corners[0];
  const Vector2 side = item.corners[3] - item.corners[0];
  // Position and pivot must name the same point: corner 0 goes with pivot (0, 0).
  item.position = item.corners[0];
  item.pivot = {0, 0};
  item.size = {glm::length(bottom), glm::length(side)};
  item.rotation = glm::degrees(std::atan2(bottom.y, bottom.x));
  item.uv = uv;
  item.color = {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, alpha};
  item.clipped = state.clipped;
  item.clip = state.clip;
  return &item;
}

}  // namespace Engine
