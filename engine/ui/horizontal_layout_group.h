#pragma once
// Places the active children of its element in a row, left to right, inside the
// padding, with `spacing` between them. Children are anchored at the element's top-left
// corner and keep their own sizes, unless the group controls them: controlling the
// width shares the inner width equally, controlling the height gives each child the
// inner height. The alignment places the row (when narrower than the inner width) and
// each child (when lower than the inner height). Applied by the layout pass whenever
// the element or one of its children changed.

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/render/ui_draw_list.h"

namespace Engine {

class RectTransform;

// Space kept clear inside an element's edges, in its units.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void Reflect(StructBuilder<RectOffset>& s);
};

class HorizontalLayoutGroup final : public Component {
 public:
  static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);

  float Spacing() const { return _spacing; }
  void SetSpacing(float spacing) {
    _spacing = spacing;
    GetTransform()->MarkLayoutChanged();
  }
  RectOffset Padding() const { return _padding; }
  void SetPadding(RectOffset padding) {
    _padding = padding;
    GetTransform()->MarkLayoutChanged();
  }
  TextAnchor ChildAlignment() const { return _childAlignment; }
  void SetChildAlignment(TextAnchor alignment) {
    _childAlignment = alignment;
    GetTransform()->MarkLayoutChanged();
  }
  bool ChildControlWidth() const { return _childControlWidth; }
  void SetChildControlWidth(bool value) {
    _childControlWidth = value;
    GetTransform()->MarkLayoutChanged();
  }
  bool ChildControlHeight() const { return _childControlHeight; }
  void SetChildControlHeight(bool value) {
    _childControlHeight = value;
    GetTransform()->MarkLayoutChanged();
  }

  // The size the row needs: padding, the children's sizes and the spacing.
  Vector2 PreferredSize() const;
  // Places the children now.
  void Arrange();

 private:
  float _spacing = 0;
  RectOffset _padding;
  TextAnchor _childAlignment = TextAnchor::UpperLeft;
  bool _childControlWidth = false;
  bool _childControlHeight = false;
};

}  // namespace Engine
