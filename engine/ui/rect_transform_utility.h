#pragma once
// Conversions between screen pixels and UI rectangles.

#include "engine/math/math_types.h"

namespace Engine {

class RectTransform;

class RectTransformUtility {
 public:
  // The point in `rect`'s own units (relative to its pivot) under the screen point;
  // false when the rectangle is edge-on to the screen.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 Vector2& localPoint);
  // Whether the screen point lies on the rectangle as it is placed on the screen.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
};

}  // namespace Engine
