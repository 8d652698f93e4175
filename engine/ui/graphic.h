#pragma once
// The base of UI elements that draw (images, text): a colour, whether the element
// catches pointer events, and what it adds to the draw list. A graphic needs a
// RectTransform on its object and a canvas above it to be drawn or hit.

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/render/ui_draw_list.h"

namespace Engine {

class RectTransform;

// What the canvas hands each graphic while collecting: the element's local-to-screen
// matrix, the alpha of the canvas groups above and the clipping of masks above.
struct UIDrawState {
  Matrix4x4 localToScreen{1.0f};
  float alpha = 1;
  bool clipped = false;
  Rect clip;
};

class Graphic : public Component {
 public:
  static void Reflect(TypeBuilder<Graphic>& t);

  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  // Whether pointer events can hit this element (and so the objects above it).
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool value) { _raycastTarget = value; }
  RectTransform* GetRectTransform() const;
  // A colour multiplied into the graphic's own when drawn (a control's press and
  // disabled shading); white unless a control sets it. Not saved in documents.
  Color Tint() const { return _tint; }
  void SetTint(Color tint) { _tint = tint; }

  // ---- layout sizes (what layouts and size helpers read) ----
  // The least size the element needs, the size it would like and its share of spare
  // room (−1: none). A plain graphic needs nothing and would like nothing.
  virtual Vector2 MinSize() const { return {0, 0}; }
  virtual Vector2 PreferredSize() const { return {0, 0}; }
  virtual Vector2 FlexibleSize() const { return {-1, -1}; }

  // Appends what this graphic draws; the default adds nothing.
  virtual void Populate(UIDrawList& list, const UIDrawState& state) const;

 protected:
  // Appends an item covering this element's rectangle, placed in screen pixels, with
  // the colour and the state applied; null when the element has no rectangle.
  UIDrawItem* AddRectItem(UIDrawList& list, const UIDrawState& state, UIDrawKind kind) const;
  // Appends a quad with corners in this element's own units (bottom-left, bottom-right,
  // top-right, top-left), for graphics made of many quads (particles); `color` is
  // multiplied by the state's alpha.
  UIDrawItem* AddLocalQuad(UIDrawList& list, const UIDrawState& state, const Vector2 corners[4],
                           Vector4 uv, Color color) const;

  Color _color = Color::White();
  bool _raycastTarget = true;
  Color _tint = Color::White();
};

}  // namespace Engine
