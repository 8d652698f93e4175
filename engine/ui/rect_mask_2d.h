#pragma once
// Clips everything below its element (itself included) to the element's screen box,
// for drawing and for pointer hits: a scroll view's viewport.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace Engine {

class RectMask2D final : public Component {
 public:
  static void Reflect(TypeBuilder<RectMask2D>&) {}
};

}  // namespace Engine
