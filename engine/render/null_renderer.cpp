#include "engine/render/null_renderer.h"

#include <cstring>

namespace Engine {

bool NullRenderer::ReadPixels(const RenderTexture*, int, int, int width, int height,
                              std::uint8_t* rgba) {
  if (width <= 0 || height <= 0) return false;
  // Opaque black: what an undrawn frame looks like.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::memcpy(rgba + i * 4, "\0\0\0\xff", 4);
  }
  return true;
}

}  // namespace Engine
