// Where a texture reads as one colour through the renderer's filtering.

#include "engine/render/flat_stripes.h"

#include <gmock/gmock.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/assets/texture_2d.h"

namespace {

using Engine::Color;
using Engine::USpan;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const Color kRed{1, 0, 0}, kGrey{0.4f, 0.4f, 0.4f}, kWhite{1, 1, 1};

// A picture of `rows` alike rows, painted by the letters of `columns` (r, g, w).
Engine::Texture2D Stripes(const std::string& columns, int rows, bool mipmapped) {
  Engine::Texture2D t(static_cast<int>(columns.size()), rows);
  t.SetMipmapped(mipmapped);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const char c = columns[static_cast<std::size_t>(x)];
      t.SetPixel(x, y, c == 'r' ? kRed : c == 'g' ? kGrey : kWhite);
    }
  return t;
}

TEST(FlatStripesTest, SpansWhereEveryFilteredSampleReadsTheWidestColourAlone) {
  const std::string road = "rrrrrrggggggggggggggggggggrrrrrr";  // 6 red, 20 grey, 6 red
  const struct Case {
    const char* name;
    std::string columns;
    bool mipmapped;
    int levels;
    Color color;
    std::vector<USpan> spans;
  } cases[] = {
      // One texel in from each end: a sample between two texel centres reads both.
      {"unmipmapped: texel centres inward", road, false, 2, kGrey, {{6.5f / 32, 25.5f / 32}}},
      // Halves of two texels, then quarters of four (4 x [2.5, 5.5]): whole blocks only.
      {"two smaller copies down", road, true, 2, kGrey, {{10 / 32.0f, 22 / 32.0f}}},
      // The red at both edges reaches past them (clamped), yet covers less.
      {"full size only", road, true, 0, kGrey, {{6.5f / 32, 25.5f / 32}}},
      {"one colour: everywhere", std::string(16, 'w'), true, 3, kWhite, {{-kInfinity, kInfinity}}},
      {"the edge colour wins", "rrrrrrrrrrrgwgwg", false, 0, kRed, {{-kInfinity, 10.5f / 16}}},
      // Four grey texels hold no whole block of four that is not next to a white one.
      {"too narrow for the smaller copies",
       "wwwwwwggggwwwwww",
       true,
       2,
       kWhite,
       {{-kInfinity, 2 / 16.0f}, {14 / 16.0f, kInfinity}}},
      {"a mipmapped width that is not a power of two", std::string(24, 'g'), true, 2, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Engine::FlatStripes found =
        Engine::FindFlatStripes(Stripes(c.columns, 3, c.mipmapped), c.levels);
    EXPECT_EQ(found.spans, c.spans);
    if (!c.spans.empty()) {
      EXPECT_EQ(found.color, c.color);
    }
  }
  // Rows that differ: nothing is flat.
  Engine::Texture2D rows = Stripes(std::string(8, 'g'), 2, false);
  rows.SetPixel(3, 1, kRed);
  EXPECT_TRUE(Engine::FindFlatStripes(rows, 0).spans.empty());
}

}  // namespace
