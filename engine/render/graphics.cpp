/*
 * Holds one global renderer pointer that starts at, and falls back to, a static null renderer.
 */
#include "engine/render/graphics.h"

#include "engine/render/null_renderer.h"

namespace Engine {
namespace {
NullRenderer g_null;
Renderer* g_current = &g_null;
}  // namespace

Renderer& Graphics::Current() {
  return *g_current;
}

void Graphics::SetRenderer(Renderer* renderer) {
  g_current = renderer ? renderer : &g_null;
}

}  // namespace Engine
