#pragma once
// Clips everything below its element (itself included) to the element's screen box,
// for drawing and for pointer hits: a scroll view's viewport. Padding (left, bottom,
// right, top, in the element's own units) moves the clipping edges inwards.

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

class RectMask2D final : public Component {
 public:
  static void Reflect(TypeBuilder<RectMask2D>& t);

  // (left, bottom, right, top); negative parts count as 0.
  Vector4 Padding() const { return _padding; }
  void SetPadding(Vector4 padding) { _padding = padding; }

 private:
  Vector4 _padding{0, 0, 0, 0};
};

}  // namespace Engine
