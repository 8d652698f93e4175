/*
 * Fixes a render target's size, depth and id at construction.
 */
#include "engine/render/render_texture.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<std::uint64_t> g_nextId{1};

// Rounds up to the next listed depth: 17 gives 24, and anything above 24 gives 32.
int ValidDepth(int bits) {
  return bits <= 0 ? 0 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : _width(width < 1 ? 1 : width),
      _height(height < 1 ? 1 : height),
      _depthBits(ValidDepth(depthBits)),
      _id(g_nextId++) {}

RenderTexture::~RenderTexture() = default;

}  // namespace Engine
