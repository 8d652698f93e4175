#include "engine/render/flat_stripes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/assets/texture_2d.h"

namespace Engine {

FlatStripes FindFlatStripes(const Texture2D& texture, int levels) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const int width = texture.Width();
  const auto& pixels = texture.Data();
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  FlatStripes best;
  for (int y = 1; y < texture.Height(); ++y)
    if (std::memcmp(pixels.data(), pixels.data() + static_cast<std::size_t>(y) * row, row) != 0)
      return best;
  if (!texture.Mipmapped()) {
    levels = 0;
  } else if ((width & (width - 1)) != 0) {
    return best;
  }
  const auto texel = [&](int x) { return pixels.data() + static_cast<std::size_t>(x) * 4; };
  // Each run of one colour [a, b) in texels: where a sample at every level reads only it.
  struct Stripes {
    int x;  // a texel of the colour
    std::vector<USpan> spans;
    float width = 0;
  };
  std::vector<Stripes> colours;
  for (int a = 0; a < width;) {
    int b = a + 1;
    while (b < width && std::memcmp(texel(a), texel(b), 4) == 0)
      ++b;
    float from = -kInfinity, to = kInfinity;
    bool read = true;  // at every level
    for (int level = 0; level <= levels && read; ++level) {
      // The texels of this level (each `size` of the full picture's) wholly in the run;
      // a sample at x (in them) reads those within one texel of its centre.
      const int size = std::min(1 << level, width), count = width / size;
      const int first = (a + size - 1) / size, last = b / size - 1;
      read = first <= last;
      if (first > 0)
        from = std::max(from, (static_cast<float>(first) + 0.5f) * static_cast<float>(size));
      if (last < count - 1)
        to = std::min(to, (static_cast<float>(last) + 0.5f) * static_cast<float>(size));
    }
    const float w = static_cast<float>(width);
    const float onPicture = std::min(to, w) - std::max(from, 0.0f);
    if (read && onPicture >= 1) {
      auto it = std::find_if(colours.begin(), colours.end(), [&](const Stripes& s) {
        return std::memcmp(texel(s.x), texel(a), 4) == 0;
      });
      if (it == colours.end()) it = colours.insert(colours.end(), {a, {}, 0});
      it->spans.push_back({from / w, to / w});
      it->width += onPicture;
    }
    a = b;
  }
  const auto widest =
      std::max_element(colours.begin(), colours.end(),
                       [](const Stripes& x, const Stripes& y) { return x.width < y.width; });
  if (widest == colours.end()) return best;
  best.color = texture.GetPixel(widest->x, 0);
  best.spans = std::move(widest->spans);
  return best;
}

}  // namespace Engine
