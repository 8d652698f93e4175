// Text layout: sizes from rich-text tags, line breaks, wrapping and placement.

#include "engine/assets/font.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>
#include <cstdio>
#include <filesystem>

#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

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

TEST_F(FontTest, PairsAreKernedAndOtherScriptsAndEmojiComeFromTheFallbackFaces) {
  TextLayout layout;
  layout.fontSize = 48;
  std::vector<GlyphQuad> glyphs;
  const auto width = [&](std::string_view text) {
    glyphs.clear();
    return font->Layout(text, layout, glyphs).x;
  };
  // Kerning pulls the pair closer than its letters set apart.
  EXPECT_LT(width("AV"), width("A") + width("V") - 1);
  EXPECT_LT(width("To"), width("T") + width("o") - 1);

  // Hangul and an emoji are drawn as themselves, not as the missing-glyph box or '?'.
  for (char32_t cp : {U'\uD55C', U'\U0001F600', U'\u00E9', U'\u20AC'}) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    EXPECT_TRUE(font->HasGlyph(cp));
  }
  const float question = width("?");
  glyphs.clear();
  const Engine::Vector2 korean = font->Layout("\xED\x95\x9C\xEA\xB8\x80", layout, glyphs);
  ASSERT_EQ(glyphs.size(), 2u) << "two syllables, two glyphs";
  EXPECT_GT(korean.x, 2 * question) << "full-width syllables, not two question marks";
  EXPECT_FALSE(glyphs[0].colored);
  // The emoji keeps its colours; the text around it stays in the text colour.
  glyphs.clear();
  font->Layout("a\xF0\x9F\x98\x80" "b", layout, glyphs);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_FALSE(glyphs[0].colored);
  EXPECT_TRUE(glyphs[1].colored);
  EXPECT_FALSE(glyphs[2].colored);
  const auto& atlas = font->Atlas(glyphs[1].atlas)->Data();
  const int side = font->Atlas(glyphs[1].atlas)->Width();
  // Somewhere inside the emoji's cell there is a pixel that is not white.
  bool tinted = false;
  for (float v = glyphs[1].uvMax.y; v < glyphs[1].uvMin.y; v += 1.0f / side)
    for (float u = glyphs[1].uvMin.x; u < glyphs[1].uvMax.x; u += 1.0f / side) {
      const std::size_t at =
          (static_cast<std::size_t>(v * side) * side + static_cast<std::size_t>(u * side)) * 4;
      tinted |= atlas[at + 3] > 200 && (atlas[at] < 200 || atlas[at + 2] < 200);
    }
  EXPECT_TRUE(tinted);
  // Many sizes and characters never run out of atlas room: a full page is followed by
  // another.
  for (int size = 8; size < 140; size += 7) {
    layout.fontSize = static_cast<float>(size);
    glyphs.clear();
    font->Layout("The quick brown fox jumps over the lazy dog 0123456789 \xED\x95\x9C", layout,
                 glyphs);
    EXPECT_EQ(glyphs.size(), 46u) << size;
  }
  // Four hundred syllables the Hangul face draws (it has the common ones only), large.
  layout.fontSize = 128;
  std::string syllables;
  for (char32_t cp = 0xAC00, count = 0; count < 400 && cp < 0xD7A4; ++cp) {
    std::string one;
    one += static_cast<char>(0xE0 | (cp >> 12));
    one += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    one += static_cast<char>(0x80 | (cp & 0x3F));
    glyphs.clear();
    font->Layout(one, layout, glyphs);
    if (glyphs.size() != 1) continue;
    syllables += one;
    ++count;
  }
  glyphs.clear();
  font->Layout(syllables, layout, glyphs);
  ASSERT_EQ(glyphs.size(), 400u);
  EXPECT_NE(glyphs.front().atlas, glyphs.back().atlas) << "more than one page holds them";
  for (std::size_t a = 0; a < glyphs.size(); ++a)
    for (std::size_t b = a + 1; b < glyphs.size(); ++b) {
      const GlyphQuad &p = glyphs[a], &q = glyphs[b];
      const bool apart = p.atlas != q.atlas || p.uvMax.x <= q.uvMin.x ||
                         q.uvMax.x <= p.uvMin.x || p.uvMin.y <= q.uvMax.y ||
                         q.uvMin.y <= p.uvMax.y;
      ASSERT_TRUE(apart) << "glyphs " << a << " and " << b << " share atlas pixels";
    }
}

// An outlined text comes as one picture per glyph holding glyph and rim, unless rims
// would reach into neighbouring glyphs (or a glyph is in colour): then every rim first,
// then the glyphs, so no rim covers a glyph.
TEST_F(FontTest, OutlinedGlyphsCarryTheirRimOrDrawEveryRimFirst) {
  using Engine::GlyphPart;
  struct Case {
    const char* text;
    float outline;  // pixels, at font size 40
    bool onePicture;
  } cases[] = {
      {"88", 2.4f, true},
      {"88", 12, false},  // rims wider than the gap between the eights
      {"8\xF0\x9F\x98\x80", 2.4f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.outline);
    TextLayout layout;
    layout.fontSize = 40;
    std::vector<GlyphQuad> plain, outlined;
    font->Layout(c.text, layout, plain);
    layout.outline = c.outline;
    font->Layout(c.text, layout, outlined);
    ASSERT_EQ(plain.size(), 2u);
    if (c.onePicture) {
      ASSERT_EQ(outlined.size(), 2u);
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(outlined[i].part, GlyphPart::Outlined);
        // The picture reaches past the glyph by the rim's width (and a pixel or two).
        EXPECT_LE(outlined[i].min.x, plain[i].min.x - c.outline);
        EXPECT_GE(outlined[i].min.x, plain[i].min.x - c.outline - 2);
        EXPECT_GE(outlined[i].max.y, plain[i].max.y + c.outline);
        EXPECT_LE(outlined[i].max.y, plain[i].max.y + c.outline + 2);
      }
      // In the glyph's middle the glyph's own colour; beyond its ink only rim.
      const auto& page = font->Atlas(outlined[0].atlas);
      const auto texel = [&](const GlyphQuad& g, float u, float v) {
        const int x = static_cast<int>((g.uvMin.x + (g.uvMax.x - g.uvMin.x) * u) * page->Width());
        const int y = static_cast<int>((g.uvMin.y + (g.uvMax.y - g.uvMin.y) * v) * page->Height());
        return page->GetPixel(x, y);
      };
      const GlyphQuad& eight = outlined[0];
      // The left edge of the eight's lower bowl, in its stroke and just outside it.
      float strokeU = 0;
      for (float u = 0; u < 0.5f && strokeU == 0; u += 0.01f)
        if (texel(eight, u, 0.3f).r > 0.95f) strokeU = u;
      ASSERT_GT(strokeU, 0) << "the glyph's own colour inside its stroke";
      EXPECT_GT(texel(eight, strokeU + 0.02f, 0.3f).a, 0.95f);
      const Engine::Color rim = texel(eight, strokeU - 0.05f, 0.3f);
      EXPECT_LT(rim.r, 0.5f) << "rim beside the stroke";
      EXPECT_GT(rim.a, 0.5f);
    } else {
      ASSERT_EQ(outlined.size(), 4u);
      EXPECT_EQ(outlined[0].part, GlyphPart::Rim);
      EXPECT_EQ(outlined[1].part, GlyphPart::Rim);
      EXPECT_EQ(outlined[2].part, GlyphPart::Fill);
      EXPECT_EQ(outlined[3].part, GlyphPart::Fill);
      EXPECT_EQ(outlined[2].min, plain[0].min) << "the glyphs where they stand unoutlined";
    }
  }
}

TEST_F(FontTest, AFileThatIsNotAFontIsRefusedNamingIt) {
  const auto file = std::filesystem::path(Testing::FreshFolder("fonts")) / "runner_not_a_font.ttf";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("not a font at all", f);
    std::fclose(f);
  }
  EXPECT_EQ(Font::FromFile("fonts/Broken", file), nullptr);
  ASSERT_FALSE(logs.empty());
  EXPECT_THAT(logs.back().text, testing::HasSubstr("runner_not_a_font.ttf"));
}

}  // namespace

namespace {

std::vector<char> FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The offset of the table record of `tag` in a plain font file's directory, or 0.
std::size_t TableRecord(const std::vector<char>& font, std::string_view tag) {
  const std::size_t count =
      (std::size_t{static_cast<unsigned char>(font[4])} << 8) | static_cast<unsigned char>(font[5]);
  for (std::size_t i = 0; i < count; ++i)
    if (std::string_view(&font[12 + 16 * i], 4) == tag) return 12 + 16 * i;
  return 0;
}

void PutU32(std::vector<char>& font, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) font[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

// Font readers trust a file's table offsets: a damaged font is refused before one sees it.
TEST_F(FontTest, DamagedFontFilesAreRefusedBeforeAReaderSeesThem) {
  const std::vector<char> whole = FileBytes(std::string(Font::kDisplayFiles[2]));
  ASSERT_GT(whole.size(), 1000u) << "DejaVu Sans is installed with the default font";
  ASSERT_NE(TableRecord(whole, "cmap"), 0u);
  const std::filesystem::path folder = Testing::FreshFolder("damaged-fonts");
  std::vector<char> cut(whole.begin(), whole.begin() + 1000);
  std::vector<char> longDirectory(whole.begin(), whole.begin() + 64);
  longDirectory[4] = 0x7F;
  longDirectory[5] = 0x00;
  std::vector<char> tablePastEnd = whole;
  PutU32(tablePastEnd, TableRecord(tablePastEnd, "cmap") + 8,
         static_cast<std::uint32_t>(whole.size() - 2));
  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* fault;
  } cases[] = {
      {"empty", {}, "the file is empty"},
      {"the first 1,000 bytes", cut, "the table \"GDEF\" lies past the end of the file"},
      {"a directory longer than the file", longDirectory,
       "the table directory (32512 tables) runs past the end of the file"},
      {"a table past the end", tablePastEnd, "the table \"cmap\" lies past the end of the file"},
      {"text", std::vector<char>(40, 'a'), "not a TrueType or OpenType font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    const std::filesystem::path file = folder / "bad.ttf";
    std::ofstream(file, std::ios::binary).write(c.bytes.data(),
                                                static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_EQ(Font::FromFile("fonts/Bad", file), nullptr);
    EXPECT_TRUE(Logged(Engine::LogType::Error, "[Font] " + file.string() + ": " + c.fault));
  }
  logs.clear();
  ASSERT_EQ(::mkfifo((folder / "fifo.ttf").c_str(), 0600), 0);
  EXPECT_EQ(Font::FromFile("fonts/Fifo", folder / "fifo.ttf"), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "fifo.ttf: is not a regular file"));
  std::filesystem::remove_all(folder);
}
