#include "engine/assets/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/log.h"

namespace Engine {
namespace {

// Size steps the atlases are baked at; text of other sizes scales the nearest one up.
constexpr std::array<int, 10> kSteps{10, 14, 18, 24, 32, 40, 48, 64, 96, 128};
// Latin-1 and a few marks; anything else draws as '?'.
constexpr int kFirst = 32, kCount = 224;
constexpr std::array<int, 4> kExtras{0x2022, 0x2026, 0x2190, 0x2192};  // • … ← →

std::filesystem::path g_defaultFile;

std::filesystem::path DefaultFile() {
  if (!g_defaultFile.empty()) return g_defaultFile;
  if (const char* env = std::getenv("RUNNER_FONT"); env && *env) return env;
  return std::filesystem::path(std::string(Font::kDefaultFile));
}

// Decodes one UTF-8 sequence at `i`; bad bytes read as U+FFFD.
int NextCodepoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  int cp = b & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return false;
  unsigned v = static_cast<unsigned>(std::strtoul(std::string(hex).c_str(), nullptr, 16));
  if (hex.size() == 6) v = (v << 8) | 0xFF;
  out = {static_cast<float>((v >> 24) & 0xFF) / 255, static_cast<float>((v >> 16) & 0xFF) / 255,
         static_cast<float>((v >> 8) & 0xFF) / 255, static_cast<float>(v & 0xFF) / 255};
  return true;
}

bool NamedColor(std::string_view name, Color& out) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr Named kNames[] = {
      {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},   {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},      {"blue", {0, 0, 1, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}},
      {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"orange", {1, 0.65f, 0, 1}},
  };
  for (const Named& n : kNames)
    if (n.name == name) return out = n.color, true;
  return false;
}

struct Char {
  int codepoint;
  float size;
  Color color;
};

// Reads the tag at `s[i]` ('<'); on a known tag applies it and moves `i` past it.
bool ReadTag(std::string_view s, std::size_t& i, float tagScale, std::vector<float>& sizes,
             std::vector<Color>& colors) {
  const std::size_t close = s.find('>', i);
  if (close == std::string_view::npos) return false;
  const std::string_view tag = s.substr(i + 1, close - i - 1);
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
  } else if (tag == "/size") {
    if (sizes.size() > 1) sizes.pop_back();
  } else if (tag == "/color") {
    if (colors.size() > 1) colors.pop_back();
  } else if (tag.starts_with("size=")) {
    const std::string value(tag.substr(5));
    char* end = nullptr;
    const float size = std::strtof(value.c_str(), &end);
    if (value.empty() || end != value.c_str() + value.size() || !(size > 0)) return false;
    sizes.push_back(size * tagScale);
  } else if (tag.starts_with("color=")) {
    std::string_view value = tag.substr(6);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
      value = value.substr(1, value.size() - 2);
    }
    Color c;
    if (!(value.starts_with('#') ? ParseHexColor(value.substr(1), c) : NamedColor(value, c)))
      return false;
    colors.push_back(c);
  } else {
    return false;  // not a tag: drawn as written
  }
  i = close + 1;
  return true;
}

}  // namespace

struct Font::Info {
  stbtt_fontinfo font;
};

struct Font::Baked {
  std::array<stbtt_packedchar, kCount> latin;
  std::array<stbtt_packedchar, kExtras.size()> extras;
  int width = 0, height = 0;
};

Font::~Font() = default;

void Font::SetDefaultFontFile(std::filesystem::path file) {
  g_defaultFile = std::move(file);
}

std::shared_ptr<const Font> Font::Load(std::string_view resourcePath) {
  static std::map<std::string, std::shared_ptr<const Font>, std::less<>> loaded;
  if (auto it = loaded.find(resourcePath); it != loaded.end()) return it->second;
  std::shared_ptr<const Font> font;
  if (!resourcePath.empty()) {
    std::filesystem::path file = Resources::FileOf(resourcePath, kExtension);
    if (!std::filesystem::exists(file)) {
      // A system font of that file name, else the default one.
      const std::string name = std::filesystem::path(resourcePath).filename().string() + ".ttf";
      file = DefaultFile().parent_path() / name;
    }
    if (std::filesystem::exists(file)) font = FromFile(std::string(resourcePath), file);
  }
  if (!font) {
    static std::shared_ptr<const Font> fallback;
    static bool tried = false;
    if (!tried) {
      tried = true;
      fallback = FromFile("default", DefaultFile());
    }
    font = fallback;
  }
  if (font) loaded.emplace(std::string(resourcePath), font);
  return font;
}

std::shared_ptr<const Font> Font::FromFile(std::string resourcePath,
                                           const std::filesystem::path& file) {
  const auto bytes = Files::ReadAll(file);
  if (!bytes || bytes->empty()) {
    Debug::LogError("[Font] " + file.string() + ": the file is missing");
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->_name = std::move(resourcePath);
  font->_data.assign(bytes->begin(), bytes->end());
  font->_info = std::make_unique<Info>();
  const int offset = stbtt_GetFontOffsetForIndex(font->_data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->_info->font, font->_data.data(), offset)) {
    Debug::LogError("[Font] " + file.string() + ": not a TrueType font");
    return nullptr;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font->_info->font, &ascent, &descent, &gap);
  const float perEm = stbtt_ScaleForMappingEmToPixels(&font->_info->font, 1);
  font->_ascent = static_cast<float>(ascent) * perEm;
  font->_descent = static_cast<float>(descent) * perEm;
  font->_lineGap = static_cast<float>(gap) * perEm;
  return font;
}

float Font::LineHeight(float fontSize) const {
  return fontSize * (_ascent - _descent + _lineGap);
}

int Font::PageFor(float fontSize) const {
  int step = kSteps.back();
  for (int s : kSteps)
    if (static_cast<float>(s) >= fontSize) {
      step = s;
      break;
    }
  for (std::size_t i = 0; i < _atlases.size(); ++i)
    if (_atlases[i].pixelSize == step) return static_cast<int>(i);
  AtlasPage page;
  page.pixelSize = step;
  page.glyphs = std::make_unique<Baked>();
  std::vector<unsigned char> pixels;
  for (int side = 256; side <= 4096; side *= 2) {
    pixels.assign(static_cast<std::size_t>(side) * side, 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, pixels.data(), side, side, 0, 1, nullptr)) break;
    std::array<int, kExtras.size()> extras = kExtras;
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(step));
    ranges[0].first_unicode_codepoint_in_range = kFirst;
    ranges[0].num_chars = kCount;
    ranges[0].chardata_for_range = page.glyphs->latin.data();
    ranges[1].font_size = STBTT_POINT_SIZE(static_cast<float>(step));
    ranges[1].array_of_unicode_codepoints = extras.data();
    ranges[1].num_chars = static_cast<int>(extras.size());
    ranges[1].chardata_for_range = page.glyphs->extras.data();
    const int ok = stbtt_PackFontRanges(&context, _data.data(), 0, ranges, 2);
    stbtt_PackEnd(&context);
    if (ok) {
      page.glyphs->width = page.glyphs->height = side;
      break;
    }
  }
  const int side = page.glyphs->width > 0 ? page.glyphs->width : 1;
  page.texture = std::make_shared<Texture2D>(side, side);
  page.texture->SetName(_name + " " + std::to_string(step) + "px");
  // White glyphs whose alpha is the coverage; rows as the packer wrote them, so the
  // packer's texture coordinates hold as they are.
  std::vector<std::uint8_t>& rgba = page.texture->MutableData();
  if (page.glyphs->width > 0) {
    for (std::size_t p = 0; p < pixels.size(); ++p) {
      rgba[p * 4 + 0] = rgba[p * 4 + 1] = rgba[p * 4 + 2] = 255;
      rgba[p * 4 + 3] = pixels[p];
    }
  } else {
    Debug::LogError("[Font] " + _name + ": the glyphs do not fit an atlas");
  }
  page.texture->Apply();
  _atlases.push_back(std::move(page));
  return static_cast<int>(_atlases.size() - 1);
}

Vector2 Font::Layout(std::string_view text, const TextLayout& layout,
                     std::vector<GlyphQuad>& out) const {
  // ---- characters with their sizes and colours ----
  static thread_local std::vector<Char> chars;
  static thread_local std::vector<float> sizes;
  static thread_local std::vector<Color> colors;
  chars.clear();
  sizes.assign(1, layout.fontSize);
  colors.assign(1, Color::White());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<' && ReadTag(text, i, layout.tagScale, sizes, colors)) continue;
    const int cp = NextCodepoint(text, i);
    if (cp == '\r') continue;
    chars.push_back({cp, sizes.back(), colors.back()});
  }

  const auto glyphOf = [this](int cp, float size, int& page) -> const stbtt_packedchar* {
    page = PageFor(size);
    const Baked& baked = *_atlases[static_cast<std::size_t>(page)].glyphs;
    if (baked.width == 0) return nullptr;
    if (cp >= kFirst && cp < kFirst + kCount)
      return &baked.latin[static_cast<std::size_t>(cp - kFirst)];
    for (std::size_t k = 0; k < kExtras.size(); ++k)
      if (kExtras[k] == cp) return &baked.extras[k];
    return &baked.latin[static_cast<std::size_t>('?' - kFirst)];
  };
  const auto advanceOf = [&](const Char& c) {
    int page = 0;
    const stbtt_packedchar* g = glyphOf(c.codepoint, c.size, page);
    if (!g) return 0.0f;
    return g->xadvance * c.size /
           static_cast<float>(_atlases[static_cast<std::size_t>(page)].pixelSize);
  };

  // ---- lines ----
  struct Line {
    std::size_t begin, end;  // characters, the breaking one excluded
    float width = 0, maxSize = 0;
  };
  static thread_local std::vector<Line> lines;
  lines.clear();
  const float limit = layout.wrap && layout.box.width > 0 ? layout.box.width : 0;
  std::size_t start = 0;
  float width = 0;
  std::size_t lastSpace = SIZE_MAX;
  for (std::size_t i = 0; i <= chars.size(); ++i) {
    if (i == chars.size() || chars[i].codepoint == '\n') {
      lines.push_back({start, i, width, 0});
      start = i + 1;
      width = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    const float advance = advanceOf(chars[i]);
    if (limit > 0 && width + advance > limit && i > start && chars[i].codepoint != ' ') {
      // Break at the last space, or inside a word too long for the box.
      const std::size_t end = lastSpace != SIZE_MAX ? lastSpace : i;
      float w = 0;
      for (std::size_t k = start; k < end; ++k)
        w += advanceOf(chars[k]);
      lines.push_back({start, end, w, 0});
      start = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
      width = 0;
      for (std::size_t k = start; k < i; ++k)
        width += advanceOf(chars[k]);
      lastSpace = SIZE_MAX;
    }
    if (chars[i].codepoint == ' ') lastSpace = i;
    width += advance;
  }
  float blockWidth = 0, blockHeight = 0;
  for (Line& line : lines) {
    // A line is as tall as its largest type; an empty one has the base size.
    line.maxSize = line.end > line.begin ? 0 : layout.fontSize;
    for (std::size_t k = line.begin; k < line.end; ++k)
      line.maxSize = std::max(line.maxSize, chars[k].size);
    blockWidth = std::max(blockWidth, line.width);
    blockHeight += LineHeight(line.maxSize) * layout.lineSpacing;
  }

  // ---- placement ----
  const int column = static_cast<int>(layout.anchor) % 3, row = static_cast<int>(layout.anchor) / 3;
  const Rect& box = layout.box;
  const float left = column == 0   ? box.x
                     : column == 1 ? box.x + (box.width - blockWidth) * 0.5f
                                   : box.XMax() - blockWidth;
  float top = row == 0   ? box.YMax()
              : row == 1 ? box.y + (box.height + blockHeight) * 0.5f
                         : box.y + blockHeight;
  for (const Line& line : lines) {
    const float lineHeight = LineHeight(line.maxSize) * layout.lineSpacing;
    const float baseline = top - line.maxSize * _ascent * layout.lineSpacing;
    float x = left + (layout.alignment == TextAlignment::Left     ? 0
                      : layout.alignment == TextAlignment::Center ? (blockWidth - line.width) * 0.5f
                                                                  : blockWidth - line.width);
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const Char& c = chars[k];
      int page = 0;
      const stbtt_packedchar* g = glyphOf(c.codepoint, c.size, page);
      if (!g) continue;
      const AtlasPage& atlas = _atlases[static_cast<std::size_t>(page)];
      const float scale = c.size / static_cast<float>(atlas.pixelSize);
      const auto side = static_cast<float>(atlas.glyphs->width);
      if (g->x1 > g->x0 && c.codepoint != ' ') {
        GlyphQuad q;
        q.min = {x + g->xoff * scale, baseline - g->yoff2 * scale};
        q.max = {x + g->xoff2 * scale, baseline - g->yoff * scale};
        q.uvMin = {static_cast<float>(g->x0) / side, static_cast<float>(g->y1) / side};
        q.uvMax = {static_cast<float>(g->x1) / side, static_cast<float>(g->y0) / side};
        q.color = c.color;
        q.atlas = page;
        out.push_back(q);
      }
      x += g->xadvance * scale;
    }
    top -= lineHeight;
  }
  return {blockWidth, blockHeight};
}

}  // namespace Engine
