// The shared atlas: packing, growing pages, placed pictures and what a texture says
// changed since the renderer last sent it.

#include "engine/assets/texture_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Engine::PixelRect;
using Engine::Texture2D;
using Engine::TextureAtlas;

// Grows both rectangles by the gutter on each side, so two neighbours need a gap of twice the
// gutter. The strict comparisons let the grown edges touch: with a gutter of 1, a rectangle at x 1
// and 5 wide reaches to 7, so a neighbour at x 8 is clear of it and one at x 7 is not.
bool Overlap(const PixelRect& a, const PixelRect& b, int gutter) {
  return a.x - gutter < b.x + b.width + gutter && b.x - gutter < a.x + a.width + gutter &&
         a.y - gutter < b.y + b.height + gutter && b.y - gutter < a.y + a.height + gutter;
}

// Regions of mixed sizes, each filled with its own number, stay apart and keep their
// pixels while their page doubles and a second page opens.
TEST(TextureAtlasTest, RegionsStayApartAndKeepTheirPixelsAsPagesGrow) {
  TextureAtlas atlas(64, 256);
  constexpr int kGutter = 1;
  std::vector<TextureAtlas::Region> regions;
  for (int i = 0; i < 160; ++i) {
    // Widths run from 5 to 44 and heights from 6 to 35. The 160 regions cover roughly 80,000
    // pixels, more than the 65,536 of one 256 x 256 page, so a second page has to open.
    const int w = 5 + (i * 7) % 40, h = 6 + (i * 11) % 30;
    const TextureAtlas::Region r = atlas.Allocate(w, h, kGutter);
    ASSERT_TRUE(r.Valid()) << i;
    // The rectangle leaves the gutter out, so the gutter must still fit between it and each page
    // edge.
    ASSERT_GE(r.rect.x, kGutter);
    ASSERT_GE(r.rect.y, kGutter);
    ASSERT_LE(r.rect.x + w + kGutter, atlas.Side(r.page));
    ASSERT_LE(r.rect.y + h + kGutter, atlas.Side(r.page));
    // The pointer and the side are asked for after each Allocate, because a page that has just
    // grown has a new row length.
    std::uint8_t* pixels = atlas.Pixels(r.page);
    // Only the first of the four bytes is written. The numbers run from 1 to 160, so they fit a
    // byte and never equal zero.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[((r.rect.y + y) * atlas.Side(r.page) + r.rect.x + x) * 4] =
            static_cast<std::uint8_t>(i + 1);
    atlas.Written(r, kGutter);
    regions.push_back(r);
  }
  EXPECT_GT(atlas.PageCount(), 1) << "a full page is followed by another";
  EXPECT_EQ(atlas.Side(0), 256) << "the first page grew to its largest side";
  // The rectangles were handed out while the pages were smaller, so they must still hold after
  // growth. The pixel at (1, 1) is at byte 260 when the side is 64 and at byte 1028 when it is
  // 256.
  for (std::size_t a = 0; a < regions.size(); ++a) {
    const TextureAtlas::Region& r = regions[a];
    const auto& data = atlas.Page(r.page)->Data();
    const int side = atlas.Side(r.page);
    EXPECT_EQ(data[((r.rect.y) * side + r.rect.x) * 4], a + 1) << a;
    EXPECT_EQ(data[((r.rect.y + r.rect.height - 1) * side + r.rect.x + r.rect.width - 1) * 4],
              a + 1)
        << a;
    // Regions on different pages may share coordinates, so only pairs on one page are compared.
    for (std::size_t b = a + 1; b < regions.size(); ++b)
      if (regions[b].page == r.page) {
        ASSERT_FALSE(Overlap(r.rect, regions[b].rect, kGutter)) << a << " and " << b;
      }
  }
  EXPECT_FALSE(atlas.Allocate(300, 10, kGutter).Valid()) << "larger than a page can be";
}

// A sprite is placed once per name, its edges repeated into its gutter, with smaller
// copies that average it; the copy drawn follows how much it is shrunk.
TEST(TextureAtlasTest, PicturesArePlacedOnceWithTheirEdgesAndSmallerCopies) {
  TextureAtlas atlas(64, 512);
  Texture2D halves(16, 8);  // red left half, transparent green right half
  // The right half keeps a green colour under zero alpha, so the checks below also show that the
  // colour of transparent pixels survives placing.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      halves.SetPixel(x, y, x < 8 ? Engine::Color(1, 0, 0, 1) : Engine::Color(0, 1, 0, 0));
  EXPECT_FALSE(atlas.Place(halves).Valid()) << "a picture without a name stays apart";
  halves.SetName("halves");
  const TextureAtlas::Picture placed = atlas.Place(halves);
  // An assertion that ends the test, because levels[1] is read below.
  ASSERT_EQ(placed.count, 2) << "16 x 8, then 8 x 4; nothing smaller";
  // Coordinates count from the region's corner, so -1 or the region's width reads its gutter.
  const auto pixel = [&](const TextureAtlas::Region& r, int x, int y) {
    const std::uint8_t* p =
        &atlas.Page(r.page)->Data()[((r.rect.y + y) * atlas.Side(r.page) + r.rect.x + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  const TextureAtlas::Region& full = placed.levels[0];
  EXPECT_EQ(full.rect.width, 16);
  EXPECT_EQ(pixel(full, -1, 3), (std::array<int, 4>{255, 0, 0, 255})) << "the left edge repeated";
  EXPECT_EQ(pixel(full, 16, 3), (std::array<int, 4>{0, 255, 0, 0})) << "the right edge repeated";
  const TextureAtlas::Region& half = placed.levels[1];
  EXPECT_EQ(half.rect.width, 8);
  EXPECT_EQ(half.rect.height, 4);
  // The colour border at x 8 falls between columns 3 and 4 of the half-size copy, so no averaged
  // pixel mixes red and green.
  EXPECT_EQ(pixel(half, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(half, 7, 3)[3], 0);

  EXPECT_EQ(atlas.Place(halves).levels[0].rect, full.rect) << "placed once";
  // At 0.6 the picture is drawn 9.6 pixels wide, more than the 8 of the small copy, so the full
  // one is used. At 0.1 it is 1.6 wide and the smallest copy has to serve.
  struct Case {
    float scale;
    int width;  // of the copy drawn
  } cases[] = {{2, 16}, {1, 16}, {0.6f, 16}, {0.5f, 8}, {0.1f, 8}};
  for (const Case& c : cases)
    EXPECT_EQ(placed.ForScale(c.scale).rect.width, c.width) << c.scale;
  // The picture has a name, so only its width, one pixel over the limit, can be the cause of
  // refusal.
  const TextureAtlas::Picture big = atlas.Place([] {
    Texture2D t(TextureAtlas::kLargestPlaced + 1, 4);
    t.SetName("wide");
    return t;
  }());
  EXPECT_FALSE(big.Valid()) << "too large: it keeps a texture of its own";
}

TEST(TextureAtlasTest, ATextureTellsWhatChangedSinceAVersion) {
  Texture2D t(100, 50);
  const std::uint64_t made = t.Version();
  std::vector<PixelRect> changes;
  EXPECT_TRUE(t.ChangesSince(made, changes));
  EXPECT_TRUE(changes.empty());
  t.Apply({10, 10, 5, 5});
  const std::uint64_t first = t.Version();
  // 90 + 20 passes the width of 100 and 45 + 20 the height of 50, which leaves 10 x 5.
  t.Apply({90, 45, 20, 20});  // clipped to the picture
  EXPECT_TRUE(t.ChangesSince(made, changes));
  EXPECT_EQ(changes, (std::vector<PixelRect>{{10, 10, 5, 5}, {90, 45, 10, 5}}));
  changes.clear();
  EXPECT_TRUE(t.ChangesSince(first, changes));
  EXPECT_EQ(changes, (std::vector<PixelRect>{{90, 45, 10, 5}}));
  EXPECT_FALSE(t.ChangesSince(0, changes)) << "never sent: all of it";
  for (int i = 0; i < 40; ++i)
    t.Apply({i, 0, 1, 1});
  EXPECT_FALSE(t.ChangesSince(first, changes)) << "more changes than remembered: all of it";
}

}  // namespace
