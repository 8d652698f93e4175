// Texture2D::ReadPixels reads what the renderer drew, so it is defined beside the
// renderer: the texture asset itself knows nothing of drawing.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/assets/texture_2d.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

namespace Engine {

bool Texture2D::ReadPixels(Rect source, int destX, int destY) {
  const RenderTexture* target = RenderTexture::Active().get();
  const int sourceW = target ? target->Width() : Screen::Width();
  const int sourceH = target ? target->Height() : Screen::Height();
  // The part of the rectangle inside both the source and this texture.
  int x0 = static_cast<int>(std::floor(source.x)), y0 = static_cast<int>(std::floor(source.y));
  int w = static_cast<int>(std::lround(source.width)),
      h = static_cast<int>(std::lround(source.height));
  int dx = destX, dy = destY;
  if (x0 < 0) w += x0, dx -= x0, x0 = 0;
  if (y0 < 0) h += y0, dy -= y0, y0 = 0;
  if (dx < 0) w += dx, x0 -= dx, dx = 0;
  if (dy < 0) h += dy, y0 -= dy, dy = 0;
  w = std::min({w, sourceW - x0, _width - dx});
  h = std::min({h, sourceH - y0, _height - dy});
  if (w <= 0 || h <= 0) return false;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * h * 4);
  if (!Graphics::Current().ReadPixels(target, x0, y0, w, h, block.data())) return false;
  for (int row = 0; row < h; ++row) {
    std::memcpy(&_pixels[(static_cast<std::size_t>(dy + row) * _width + dx) * 4],
                &block[static_cast<std::size_t>(row) * w * 4], static_cast<std::size_t>(w) * 4);
  }
  return true;
}

}  // namespace Engine
