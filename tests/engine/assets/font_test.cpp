// Text layout: sizes from rich-text tags, line breaks, wrapping and placement.

#include "engine/assets/font.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "tests/support/engine_fixture.h"

namespace {

using Engine::Font;
using Engine::GlyphQuad;
using Engine::TextLayout;

struct Bounds {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};
Bounds BoundsOf(const std::vector<GlyphQuad>& glyphs, std::size_t begin = 0,
                std::size_t end = SIZE_MAX) {
  Bounds b;
  for (std::size_t i = begin; i < std::min(end, glyphs.size()); ++i) {
    b.left = std::min(b.left, glyphs[i].min.x);
    b.right = std::max(b.right, glyphs[i].max.x);
    b.bottom = std::min(b.bottom, glyphs[i].min.y);
    b.top = std::max(b.top, glyphs[i].max.y);
  }
  return b;
}

class FontTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    font = Font::Load({});
    if (!font) GTEST_SKIP() << "the default font is not installed (fonts-dejavu-core)";
  }
  std::shared_ptr<const Font> font;
};

TEST_F(FontTest, SizeTagsShrinkTheirTextAndLineBreaksStackLines) {
  TextLayout layout;
  layout.fontSize = 40;
  std::vector<GlyphQuad> glyphs;
  // The head label with its limit: "25" over a smaller "/ 30".
  font->Layout("25<size=32>\n/ 30</size>", layout, glyphs);
  ASSERT_EQ(glyphs.size(), 5u) << "tags are not drawn; the space has no glyph";
  const Bounds first = BoundsOf(glyphs, 0, 2), second = BoundsOf(glyphs, 3, 5);
  EXPECT_NEAR((second.top - second.bottom) / (first.top - first.bottom), 0.8f, 0.06f);
  EXPECT_LT(second.top, first.bottom) << "the second line lies below the first";
  // Not a tag: drawn as written.
  glyphs.clear();
  font->Layout("<big>", layout, glyphs);
  EXPECT_EQ(glyphs.size(), 5u);
  // Colours apply to their span only.
  glyphs.clear();
  font->Layout("a<color=#FF000080>b</color>c", layout, glyphs);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].color, Engine::Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(glyphs[0].color, Engine::Color::White());
  EXPECT_EQ(glyphs[2].color, Engine::Color::White());
}

TEST_F(FontTest, BlocksArePlacedByAnchorAndWrappedAtTheBoxWidth) {
  const Engine::Rect box{100, 200, 300, 150};
  struct Case {
    Engine::TextAnchor anchor;
    float x, y;  // the block edge that must meet the box edge (NaN: centred)
  } cases[] = {
      {Engine::TextAnchor::UpperLeft, 100, 350},
      {Engine::TextAnchor::LowerRight, 400, 200},
      {Engine::TextAnchor::MiddleCenter, 250, 275},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Engine::EnumName(c.anchor));
    TextLayout layout;
    layout.box = box;
    layout.anchor = c.anchor;
    layout.fontSize = 30;
    std::vector<GlyphQuad> glyphs;
    const Engine::Vector2 size = font->Layout("Hello", layout, glyphs);
    const Bounds b = BoundsOf(glyphs);
    const int column = static_cast<int>(c.anchor) % 3, row = static_cast<int>(c.anchor) / 3;
    // Glyph ink sits inside the block, a little in from its edges.
    if (column == 0) {
      EXPECT_NEAR(b.left, c.x, 4);
    }
    if (column == 2) {
      EXPECT_NEAR(b.right, c.x, 4);
    }
    if (column == 1) {
      EXPECT_NEAR((b.left + b.right) / 2, c.x, 4);
    }
    if (row == 0) {
      EXPECT_LE(b.top, c.y);
    }
    if (row == 0) {
      EXPECT_GT(b.top, c.y - 0.4f * size.y);
    }
    if (row == 2) {
      EXPECT_GE(b.bottom, c.y);
    }
    if (row == 1) {
      EXPECT_NEAR((b.top + b.bottom) / 2, c.y, 0.2f * size.y);
    }
  }
  // Wrapping breaks between words and keeps every line inside the box.
  TextLayout layout;
  layout.box = {0, 0, 120, 400};
  layout.fontSize = 24;
  layout.wrap = true;
  std::vector<GlyphQuad> glyphs;
  const Engine::Vector2 size = font->Layout("one two three four", layout, glyphs);
  EXPECT_LE(size.x, 120);
  EXPECT_GT(size.y, 1.9f * font->LineHeight(24)) << "at least two lines";
  EXPECT_EQ(glyphs.size(), 15u) << "no letter lost at a break";
}

}  // namespace
