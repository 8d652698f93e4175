#pragma once
// Small pictures packed side by side into a few large textures, so that a batch drawing
// many of them binds one texture: the glyphs of every font and the interface's sprites
// share one atlas. A page starts small and doubles as it fills, up to its largest side;
// a full page is followed by another. Nothing placed ever moves, but a page that grows
// is a new texture (the pixels copied over), so texture coordinates are taken from
// Uv() when drawing, never kept. Pages are drawn at their own size: no mipmaps.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture_2d.h"
#include "engine/math/math_types.h"

namespace Engine {

class TextureAtlas {
 public:
  // A picture's place: its page and its pixels there (rows as the page stores them).
  struct Region {
    int page = -1;  // none: it did not fit
    PixelRect rect;
    bool Valid() const { return page >= 0; }
  };

  // The atlas of the fonts' glyphs and the interface's sprites.
  static TextureAtlas& Shared();

  TextureAtlas(int firstSide, int largestSide);

  // Room for a `width` x `height` picture with `gutter` free pixels round it; invalid when
  // it is larger than a page can be. The pixels are transparent until written.
  Region Allocate(int width, int height, int gutter);
  // The page's pixels, RGBA rows of Side(page) pixels, for writing into a region.
  std::uint8_t* Pixels(int page);
  // Marks a region written, with `gutter` pixels round it: only that part is uploaded.
  void Written(const Region& region, int gutter);
  // A picture placed whole, with copies of half, a quarter and an eighth of its size
  // (each pixel the average of four of the one before) for drawing it shrunk.
  struct Picture {
    static constexpr int kMostLevels = 4;
    std::array<Region, kMostLevels> levels;
    int count = 0;  // 0: not placed
    bool Valid() const { return count > 0; }
    // The copy to draw when one of the picture's pixels covers `scale` pixels on the
    // screen: the smallest not smaller than the drawing.
    const Region& ForScale(float scale) const;
  };
  // The picture copied in once per name, with its smaller copies, their edge pixels
  // repeated into the gutter round them, so that each filters at its edges as a texture
  // of its own would; invalid for a picture without a name or larger than
  // kLargestPlaced on a side (it stays apart).
  const Picture& Place(const Texture2D& picture);

  // Forgets every page and picture; what was placed must be placed again (fonts notice
  // by the generation).
  void Clear();
  std::uint64_t Generation() const { return _generation; }

  const std::shared_ptr<Texture2D>& Page(int index) const { return _pages[index].texture; }
  int PageCount() const { return static_cast<int>(_pages.size()); }
  int Side(int page) const { return _pages[page].side; }
  // Texture coordinates of a point of a region, (0, 0) at its first pixel and (1, 1)
  // past its last.
  Vector2 Uv(const Region& region, Vector2 local) const;

  static constexpr int kLargestPlaced = 256;

 private:
  struct Shelf {
    int y = 0, height = 0, penX = 0;
  };
  struct PageData {
    int side = 0;
    std::vector<Shelf> shelves;
    std::shared_ptr<Texture2D> texture;
  };
  struct Placed {
    Picture picture;
    std::uint64_t id = 0, version = 0;
  };
  // Copies `pixels` (w x h, rows bottom up) into `region`, edges repeated into the gutter.
  void Copy(const Region& region, const std::uint8_t* pixels, int w, int h);
  void AddPage();
  // Doubles the page's side, copying its pixels into a new texture; false at the largest.
  bool Grow(PageData& page);
  bool AllocateOn(PageData& page, int width, int height, PixelRect& out);

  int _firstSide, _largestSide;
  std::uint64_t _generation = 0;
  std::vector<PageData> _pages;
  std::map<std::string, Placed, std::less<>> _placed;
};

}  // namespace Engine
