#include "engine/assets/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <span>
#include <unordered_map>

#include "engine/assets/font_tables.h"
#include "engine/assets/texture_atlas.h"
#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/log.h"

namespace Engine {
namespace {

// Size steps the atlases are rasterised at; text of other sizes scales the next step
// up down to its size.
constexpr std::array<int, 10> kSteps{10, 14, 18, 24, 32, 40, 48, 64, 96, 128};
// Empty pixels kept round every glyph, so that filtering at its edges reads nothing of
// its neighbours in the atlas.
constexpr int kGutter = 1;

std::filesystem::path g_defaultFile;

std::filesystem::path FirstExisting(std::span<const std::string_view> files) {
  for (std::string_view f : files)
    if (std::filesystem::exists(std::filesystem::path(std::string(f))))
      return std::string(f);
  return {};
}

std::filesystem::path DefaultFile() {
  if (!g_defaultFile.empty()) return g_defaultFile;
  if (const char* env = std::getenv("RUNNER_FONT"); env && *env) return env;
  return FirstExisting(Font::kDisplayFiles);
}

// Decodes one UTF-8 sequence at `i`; bad bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = b & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// Marks that belong to the character before them and are drawn from its face: combining
// accents, the emoji joiner, variation selectors, skin tones, keycaps and tag letters.
bool JoinsPrevious(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x20E3 || (cp >= 0xE0020 && cp <= 0xE007F);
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

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      Debug::LogError("[Font] the font rasteriser could not start");
      return static_cast<FT_Library>(nullptr);
    }
    return l;
  }();
  return library;
}

// One font file, open for shaping and rasterising. Shared by every font that uses it.
struct Face {
  std::string file;
  std::vector<unsigned char> data;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  float unitsPerEm = 1;
  bool color = false;      // colour bitmaps (emoji)
  bool scalable = true;    // outlines; else fixed bitmap strikes scaled to size
  float strikePixels = 0;  // of the strike used when not scalable

  ~Face() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
  bool Has(char32_t cp) const { return FT_Get_Char_Index(ft, cp) != 0; }
};

// Opens the font file at `file`; null with `fault` saying what is wrong with it. The
// table directory is checked against the file's size before a reader sees the bytes.
std::shared_ptr<Face> OpenFace(const std::filesystem::path& file, std::string& fault) {
  static std::map<std::string, std::weak_ptr<Face>> open;
  if (auto it = open.find(file.string()); it != open.end())
    if (auto face = it->second.lock()) return face;
  const auto bytes = Files::Read(file, Files::kNoLimit, fault);
  if (!bytes) {
    if (fault.empty()) fault = "the file is missing";
    return nullptr;
  }
  fault = FontTablesFault(
      std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
  if (!fault.empty()) return nullptr;
  auto face = std::make_shared<Face>();
  face->file = file.string();
  face->data.assign(bytes->begin(), bytes->end());
  if (!Library() ||
      FT_New_Memory_Face(Library(), face->data.data(), static_cast<FT_Long>(face->data.size()),
                         0, &face->ft) != 0) {
    face->ft = nullptr;
    fault = "not a TrueType or OpenType font";
    return nullptr;
  }
  face->scalable = FT_IS_SCALABLE(face->ft);
  face->color = FT_HAS_COLOR(face->ft);
  if (!face->scalable) {
    if (face->ft->num_fixed_sizes < 1 || FT_Select_Size(face->ft, 0) != 0) {
      fault = "a bitmap font without a usable size";
      return nullptr;
    }
    face->strikePixels = static_cast<float>(face->ft->available_sizes[0].y_ppem) / 64;
  }
  face->unitsPerEm = face->ft->units_per_EM > 0 ? static_cast<float>(face->ft->units_per_EM)
                                                 : face->strikePixels * 64;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(face->data.data()),
                                   static_cast<unsigned>(face->data.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hbFace = hb_face_create(blob, 0);
  face->hb = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  hb_blob_destroy(blob);
  if (face->ft->units_per_EM == 0) {
    const int scale = static_cast<int>(face->unitsPerEm);
    hb_font_set_scale(face->hb, scale, scale);
  }
  open[face->file] = face;
  return face;
}

struct Char {
  char32_t codepoint;
  float size;
  Color color;
  int face;
};

// A glyph out of the shaper: which glyph of which face, for which character, and where.
struct Shaped {
  unsigned glyph;
  int face;
  std::size_t character;  // index into the characters
  float size;
  float advance, xOffset, yOffset;  // layout pixels
  bool newline;
};

// A glyph in the atlas (rows as written: the top of the glyph in the region's first
// row) and its bearing at its step.
struct Slot {
  TextureAtlas::Region region;
  float left = 0, top = 0;  // from the pen position to the bitmap's left and top edges
  float scale = 1;          // of a fixed-size strike's bitmap against the step
  bool colored = false;
};

}  // namespace

struct Font::Impl {
  std::string name;
  std::vector<std::shared_ptr<Face>> faces;  // the font's own first, then its fallbacks
  float ascent = 0, descent = 0, lineGap = 0;  // per em
  std::unordered_map<std::uint64_t, Slot> slots;
  std::uint64_t atlasGeneration = 0;  // of the shared atlas the slots are in
  hb_buffer_t* buffer = nullptr;

  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
  }

  static int StepFor(float fontSize) {
    for (int s : kSteps)
      if (static_cast<float>(s) >= fontSize) return s;
    return kSteps.back();
  }

  int FaceFor(char32_t cp, int previous) const {
    if (previous >= 0 && JoinsPrevious(cp)) return previous;
    // Pictographs are drawn in colour where a colour face has them, even when a plain face
    // (DejaVu has a few emoticons) comes first.
    if (cp >= 0x1F000 && cp <= 0x1FAFF)
      for (std::size_t f = 0; f < faces.size(); ++f)
        if (faces[f]->color && faces[f]->Has(cp)) return static_cast<int>(f);
    for (std::size_t f = 0; f < faces.size(); ++f)
      if (faces[f]->Has(cp)) return static_cast<int>(f);
    return 0;
  }

  // The glyph of `fill` with a rim `width` pixels wide round it, as eight copies of the
  // glyph shifted that far round it, each of `opacity`, would draw it (where they overlap
  // a see-through rim deepens), in one picture: Outlined keeps in its colour channels the
  // share of the glyph's own colour in each pixel and in its alpha the whole cover of
  // glyph and rim; Rim holds the rim's cover alone.
  static Slot Rimmed(const Slot& fill, GlyphPart part, float width, float opacity) {
    Slot slot;
    if (!fill.region.Valid()) return slot;
    TextureAtlas& atlas = TextureAtlas::Shared();
    const int margin = static_cast<int>(std::ceil(width)) + 1;
    const int fw = fill.region.rect.width, fh = fill.region.rect.height;
    const int w = fw + 2 * margin, h = fh + 2 * margin;
    slot.region = atlas.Allocate(w, h, kGutter);
    if (!slot.region.Valid()) return slot;
    slot.left = fill.left - static_cast<float>(margin);
    slot.top = fill.top + static_cast<float>(margin);
    slot.scale = fill.scale;
    // The glyph's cover, read back from its own place (which stays where it is).
    static thread_local std::vector<float> cover;
    cover.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f);
    {
      const std::uint8_t* page = atlas.Pixels(fill.region.page);
      const auto side = static_cast<std::size_t>(atlas.Side(fill.region.page));
      for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x)
          cover[static_cast<std::size_t>(y + margin) * w + static_cast<std::size_t>(x + margin)] =
              page[(static_cast<std::size_t>(fill.region.rect.y + y) * side +
                    static_cast<std::size_t>(fill.region.rect.x + x)) *
                       4 +
                   3] /
              255.0f;
    }
    const auto at = [&](float x, float y) {  // bilinear, transparent outside
      const float fx = std::floor(x), fy = std::floor(y);
      const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
      const float tx = x - fx, ty = y - fy;
      const auto c = [&](int cx, int cy) {
        return cx < 0 || cy < 0 || cx >= w || cy >= h
                   ? 0.0f
                   : cover[static_cast<std::size_t>(cy) * w + static_cast<std::size_t>(cx)];
      };
      return (c(x0, y0) * (1 - tx) + c(x0 + 1, y0) * tx) * (1 - ty) +
             (c(x0, y0 + 1) * (1 - tx) + c(x0 + 1, y0 + 1) * tx) * ty;
    };
    std::array<Vector2, 8> shifts;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
      const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
      shifts[i] = {std::cos(angle) * width, std::sin(angle) * width};
    }
    std::uint8_t* page = atlas.Pixels(slot.region.page);
    const auto side = static_cast<std::size_t>(atlas.Side(slot.region.page));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float clear = 1;  // of the eight shifted copies together
        for (const Vector2& s : shifts)
          clear *= 1 - opacity * at(static_cast<float>(x) - s.x, static_cast<float>(y) - s.y);
        const float rim = 1 - clear;
        const float own = cover[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
        const float whole = own + (1 - own) * rim;  // the glyph drawn over its rim
        std::uint8_t* p = page + ((static_cast<std::size_t>(slot.region.rect.y + y) * side +
                                   static_cast<std::size_t>(slot.region.rect.x + x)) *
                                  4);
        const float share = part == GlyphPart::Outlined && whole > 0 ? own / whole : 0.0f;
        const auto byte = [](float v) {
          return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        p[0] = p[1] = p[2] = byte(share);
        p[3] = byte(part == GlyphPart::Outlined ? whole : rim);
      }
    atlas.Written(slot.region, kGutter);
    return slot;
  }

  // The glyph's slot at `step`, rasterised into the atlas on first use: the glyph itself,
  // or the glyph with its rim or the rim alone (`rim` quarter pixels of the step wide, of
  // `opacity` 255ths).
  const Slot& SlotFor(int faceIndex, unsigned glyph, int step, GlyphPart part = GlyphPart::Fill,
                      int rim = 0, int opacity = 0) {
    if (part == GlyphPart::Fill) rim = opacity = 0;
    // Glyph indices are 16 bits wide in a font file.
    const std::uint64_t key = (static_cast<std::uint64_t>(part) << 48) |
                              (static_cast<std::uint64_t>(opacity & 0xFF) << 40) |
                              (static_cast<std::uint64_t>(rim & 0xFF) << 32) |
                              (static_cast<std::uint64_t>(step & 0xFF) << 24) |
                              (static_cast<std::uint64_t>(faceIndex & 0xFF) << 16) |
                              (glyph & 0xFFFF);
    if (auto it = slots.find(key); it != slots.end()) return it->second;
    if (part != GlyphPart::Fill) {
      const Slot fill = SlotFor(faceIndex, glyph, step);
      return slots[key] =
                 Rimmed(fill, part, static_cast<float>(rim) / 4, static_cast<float>(opacity) / 255);
    }
    Slot& slot = slots[key];
    Face& face = *faces[static_cast<std::size_t>(faceIndex)];
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
    if (face.color) flags |= FT_LOAD_COLOR;
    if (face.scalable) {
      FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(step));
    } else {
      FT_Select_Size(face.ft, 0);
    }
    if (FT_Load_Glyph(face.ft, glyph, flags) != 0) return slot;
    const FT_GlyphSlot g = face.ft->glyph;
    const FT_Bitmap& bitmap = g->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return slot;
    // Fixed strikes (colour emoji) are rasterised at their own size and shrunk to the step.
    slot.scale = face.scalable ? 1.0f : static_cast<float>(step) / face.strikePixels;
    const int srcW = static_cast<int>(bitmap.width), srcH = static_cast<int>(bitmap.rows);
    const int w = std::max(1, static_cast<int>(std::lround(srcW * slot.scale)));
    const int h = std::max(1, static_cast<int>(std::lround(srcH * slot.scale)));
    TextureAtlas& atlas = TextureAtlas::Shared();
    slot.region = atlas.Allocate(w, h, kGutter);
    if (!slot.region.Valid()) return slot;
    const int x = slot.region.rect.x, y = slot.region.rect.y;
    const auto side = static_cast<std::size_t>(atlas.Side(slot.region.page));
    slot.left = static_cast<float>(g->bitmap_left) * slot.scale;
    slot.top = static_cast<float>(g->bitmap_top) * slot.scale;
    slot.colored = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    // One source pixel as straight RGBA.
    const auto source = [&](int sx, int sy) -> std::array<float, 4> {
      const unsigned char* row =
          bitmap.buffer + static_cast<std::ptrdiff_t>(sy) * bitmap.pitch;
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_BGRA: {
          const unsigned char* p = row + sx * 4;
          const float a = p[3];
          if (a <= 0) return {0, 0, 0, 0};
          // Premultiplied in the font; straight in the atlas.
          return {p[2] * 255 / a, p[1] * 255 / a, p[0] * 255 / a, a};
        }
        case FT_PIXEL_MODE_MONO:
          return {255, 255, 255, (row[sx >> 3] & (0x80 >> (sx & 7))) ? 255.0f : 0.0f};
        default:
          return {255, 255, 255, static_cast<float>(row[sx])};
      }
    };
    std::uint8_t* rgba = atlas.Pixels(slot.region.page);
    for (int ty = 0; ty < h; ++ty)
      for (int tx = 0; tx < w; ++tx) {
        // The source pixels this atlas pixel covers, averaged (one pixel when not shrunk).
        const int sx0 = tx * srcW / w, sx1 = std::max(sx0 + 1, (tx + 1) * srcW / w);
        const int sy0 = ty * srcH / h, sy1 = std::max(sy0 + 1, (ty + 1) * srcH / h);
        std::array<float, 4> sum{};
        float weight = 0;
        for (int sy = sy0; sy < sy1; ++sy)
          for (int sx = sx0; sx < sx1; ++sx) {
            const auto p = source(sx, sy);
            // Colours weighted by coverage, so transparent edges do not darken them.
            for (int c = 0; c < 3; ++c)
              sum[static_cast<std::size_t>(c)] += p[static_cast<std::size_t>(c)] * p[3];
            sum[3] += p[3];
            weight += 1;
          }
        const std::size_t at =
            (static_cast<std::size_t>(y + ty) * side + static_cast<std::size_t>(x + tx)) * 4;
        for (int c = 0; c < 3; ++c)
          rgba[at + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
              sum[3] > 0 ? std::clamp(sum[static_cast<std::size_t>(c)] / sum[3], 0.0f, 255.0f)
                         : 255.0f);
        rgba[at + 3] = static_cast<std::uint8_t>(std::clamp(sum[3] / weight, 0.0f, 255.0f));
      }
    atlas.Written(slot.region, kGutter);
    return slot;
  }

  // Shapes chars[begin, end) (one size, one face) and appends the glyphs to `out`.
  void Shape(const std::vector<Char>& chars, std::size_t begin, std::size_t end,
             std::vector<Shaped>& out) {
    const Char& first = chars[begin];
    const Face& face = *faces[static_cast<std::size_t>(first.face)];
    hb_buffer_clear_contents(buffer);
    for (std::size_t k = begin; k < end; ++k)
      hb_buffer_add(buffer, chars[k].codepoint, static_cast<unsigned>(k));
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    const float perUnit = first.size / face.unitsPerEm;
    for (unsigned i = 0; i < count; ++i)
      out.push_back({info[i].codepoint, first.face, info[i].cluster, first.size,
                     static_cast<float>(pos[i].x_advance) * perUnit,
                     static_cast<float>(pos[i].x_offset) * perUnit,
                     static_cast<float>(pos[i].y_offset) * perUnit, false});
  }
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

void Font::SetDefaultFontFile(std::filesystem::path file) {
  g_defaultFile = std::move(file);
}

std::shared_ptr<const Font> Font::Load(std::string_view resourcePath) {
  static std::map<std::string, std::shared_ptr<const Font>, std::less<>> loaded;
  if (auto it = loaded.find(resourcePath); it != loaded.end()) return it->second;
  std::shared_ptr<const Font> font;
  std::string fault;
  if (!resourcePath.empty()) {
    std::filesystem::path file = Resources::FileOf(resourcePath, kExtension);
    if (!std::filesystem::exists(file)) {
      // A system font of that file name, else the default one.
      const std::string name = std::filesystem::path(resourcePath).filename().string() + ".ttf";
      file.clear();
      for (const auto& known : {std::span<const std::string_view>(kDisplayFiles),
                                std::span<const std::string_view>(kFallbackFiles)})
        for (std::string_view k : known) {
          const auto candidate = std::filesystem::path(std::string(k)).parent_path() / name;
          if (file.empty() && std::filesystem::exists(candidate)) file = candidate;
        }
    }
    if (!file.empty() && std::filesystem::exists(file)) {
      font = Open(std::string(resourcePath), file, fault);
      if (!font)
        Debug::LogWarning("[Font] " + file.string() + ": " + fault +
                          "; the default font is used instead");
    }
  }
  if (!font) {
    static std::shared_ptr<const Font> fallback;
    static bool tried = false;
    if (!tried) {
      tried = true;
      const std::filesystem::path file = DefaultFile(), builtIn = FirstExisting(kDisplayFiles);
      fallback = Open("default", file, fault);
      // A default named by RUNNER_FONT that cannot be used gives way to the game's own.
      if (!fallback && file != builtIn && !builtIn.empty()) {
        Debug::LogWarning("[Font] " + file.string() + ": " + fault + "; " + builtIn.string() +
                          " is used instead");
        fallback = Open("default", builtIn, fault);
        if (!fallback) Debug::LogError("[Font] " + builtIn.string() + ": " + fault);
      } else if (!fallback) {
        Debug::LogError("[Font] " + file.string() + ": " + fault);
      }
    }
    font = fallback;
  }
  if (font) loaded.emplace(std::string(resourcePath), font);
  return font;
}

std::shared_ptr<const Font> Font::FromFile(std::string resourcePath,
                                           const std::filesystem::path& file) {
  std::string fault;
  auto font = Open(std::move(resourcePath), file, fault);
  if (!font) Debug::LogError("[Font] " + file.string() + ": " + fault);
  return font;
}

std::shared_ptr<const Font> Font::Open(std::string resourcePath,
                                       const std::filesystem::path& file, std::string& fault) {
  std::shared_ptr<Face> own = OpenFace(file, fault);
  if (!own) return nullptr;
  std::shared_ptr<Font> font(new Font());
  Impl& impl = *font->_impl;
  impl.name = std::move(resourcePath);
  impl.faces.push_back(own);
  for (std::string_view fallback : kFallbackFiles) {
    const std::filesystem::path path{std::string(fallback)};
    if (path == file || !std::filesystem::exists(path)) continue;
    std::string fallbackFault;
    if (auto face = OpenFace(path, fallbackFault)) {
      impl.faces.push_back(std::move(face));
    } else {
      Debug::LogError("[Font] " + path.string() + ": " + fallbackFault);
    }
  }
  const FT_Face ft = own->ft;
  const float perEm = 1.0f / own->unitsPerEm;
  impl.ascent = static_cast<float>(ft->ascender) * perEm;
  impl.descent = static_cast<float>(ft->descender) * perEm;
  impl.lineGap = std::max(0.0f, static_cast<float>(ft->height - ft->ascender + ft->descender) *
                                    perEm);
  if (!own->scalable) {
    impl.ascent = 0.8f;
    impl.descent = -0.2f;
  }
  impl.buffer = hb_buffer_create();
  return font;
}

const std::shared_ptr<Texture2D>& Font::Atlas(int index) const {
  return TextureAtlas::Shared().Page(index);
}

float Font::LineHeight(float fontSize) const {
  return fontSize * (_impl->ascent - _impl->descent + _impl->lineGap);
}

bool Font::HasGlyph(char32_t codepoint) const {
  return std::any_of(_impl->faces.begin(), _impl->faces.end(),
                     [codepoint](const auto& face) { return face->Has(codepoint); });
}

Vector2 Font::Layout(std::string_view text, const TextLayout& layout,
                     std::vector<GlyphQuad>& out) const {
  Impl& impl = *_impl;
  // ---- characters with their sizes, colours and faces ----
  static thread_local std::vector<Char> chars;
  static thread_local std::vector<float> sizes;
  static thread_local std::vector<Color> colors;
  chars.clear();
  sizes.assign(1, layout.fontSize);
  colors.assign(1, Color::White());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<' && ReadTag(text, i, layout.tagScale, sizes, colors)) continue;
    const char32_t cp = NextCodepoint(text, i);
    if (cp == '\r') continue;
    const int face = cp == '\n' ? 0 : impl.FaceFor(cp, chars.empty() ? -1 : chars.back().face);
    chars.push_back({cp, sizes.back(), colors.back(), face});
  }

  // ---- shaping: runs of one face and one size between line breaks ----
  static thread_local std::vector<Shaped> glyphs;
  glyphs.clear();
  for (std::size_t begin = 0; begin < chars.size();) {
    if (chars[begin].codepoint == '\n') {
      glyphs.push_back({0, 0, begin, chars[begin].size, 0, 0, 0, true});
      ++begin;
      continue;
    }
    std::size_t end = begin + 1;
    while (end < chars.size() && chars[end].codepoint != '\n' &&
           chars[end].face == chars[begin].face && chars[end].size == chars[begin].size)
      ++end;
    impl.Shape(chars, begin, end, glyphs);
    begin = end;
  }
  const auto isSpace = [](const Shaped& g) { return chars[g.character].codepoint == ' '; };

  // ---- lines ----
  struct Line {
    std::size_t begin, end;  // glyphs, the breaking one excluded
    float width = 0, maxSize = 0;
  };
  static thread_local std::vector<Line> lines;
  lines.clear();
  const float limit = layout.wrap && layout.box.width > 0 ? layout.box.width : 0;
  std::size_t start = 0;
  float width = 0;
  std::size_t lastSpace = SIZE_MAX;
  for (std::size_t i = 0; i <= glyphs.size(); ++i) {
    if (i == glyphs.size() || glyphs[i].newline) {
      lines.push_back({start, i, width, 0});
      start = i + 1;
      width = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    const float advance = glyphs[i].advance;
    if (limit > 0 && width + advance > limit && i > start && !isSpace(glyphs[i])) {
      // Break at the last space, or inside a word too long for the box.
      const std::size_t end = lastSpace != SIZE_MAX ? lastSpace : i;
      float w = 0;
      for (std::size_t k = start; k < end; ++k)
        w += glyphs[k].advance;
      lines.push_back({start, end, w, 0});
      start = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
      width = 0;
      for (std::size_t k = start; k < i; ++k)
        width += glyphs[k].advance;
      lastSpace = SIZE_MAX;
    }
    if (isSpace(glyphs[i])) lastSpace = i;
    width += advance;
  }
  float blockWidth = 0, blockHeight = 0;
  for (Line& line : lines) {
    // A line is as tall as its largest type; an empty one has the base size.
    line.maxSize = line.end > line.begin ? 0 : layout.fontSize;
    for (std::size_t k = line.begin; k < line.end; ++k)
      line.maxSize = std::max(line.maxSize, glyphs[k].size);
    blockWidth = std::max(blockWidth, line.width);
    blockHeight += LineHeight(line.maxSize) * layout.lineSpacing;
  }

  // ---- placement ----
  if (impl.atlasGeneration != TextureAtlas::Shared().Generation()) {
    impl.slots.clear();  // the atlas was cleared
    impl.atlasGeneration = TextureAtlas::Shared().Generation();
  }
  // Where each drawn glyph's origin sits.
  struct Pen {
    std::size_t glyph;
    Vector2 at;
  };
  static thread_local std::vector<Pen> pens;
  pens.clear();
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
    const float baseline = top - line.maxSize * impl.ascent * layout.lineSpacing;
    float x = left + (layout.alignment == TextAlignment::Left     ? 0
                      : layout.alignment == TextAlignment::Center ? (blockWidth - line.width) * 0.5f
                                                                  : blockWidth - line.width);
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const Shaped& g = glyphs[k];
      if (!isSpace(g)) pens.push_back({k, {x + g.xOffset, baseline + g.yOffset}});
      x += g.advance;
    }
    top -= lineHeight;
  }
  // Every glyph rasterised before any texture coordinate is taken: one that makes a page
  // grow would move those taken before it.
  const auto stepOf = [&](const Pen& pen) { return Impl::StepFor(glyphs[pen.glyph].size); };
  // The rim's width in quarter pixels of the glyph's step.
  const auto rimOf = [&](const Pen& pen) {
    const float size = glyphs[pen.glyph].size;
    return std::clamp(static_cast<int>(std::lround(layout.outline * static_cast<float>(stepOf(pen)) /
                                                   size * 4)),
                      1, 255);
  };
  // The rectangle a glyph's picture covers, in layout pixels.
  const auto cover = [&](const Pen& pen, const Slot& slot) {
    const float scale = glyphs[pen.glyph].size / static_cast<float>(stepOf(pen));
    const Vector2 size{static_cast<float>(slot.region.rect.width) * scale,
                       static_cast<float>(slot.region.rect.height) * scale};
    const Vector2 min{pen.at.x + slot.left * scale, pen.at.y + slot.top * scale - size.y};
    return Rect{min.x, min.y, size.x, size.y};
  };
  const bool outlined = layout.outline > 0;
  // A glyph drawn with its rim in one picture covers its neighbours' edges with rim where
  // it comes that close to them; such text draws every rim first, then the glyphs. So
  // does text with colour glyphs, whose pictures have no room for a rim's share.
  bool apart = true;
  for (const Pen& pen : pens) {
    const Slot& slot = impl.SlotFor(glyphs[pen.glyph].face, glyphs[pen.glyph].glyph, stepOf(pen));
    if (outlined && slot.colored) apart = false;
  }
  if (outlined && apart)
    for (std::size_t a = 0; a < pens.size() && apart; ++a) {
      const Shaped& ga = glyphs[pens[a].glyph];
      Rect reach = cover(pens[a], impl.SlotFor(ga.face, ga.glyph, stepOf(pens[a])));
      reach = {reach.x - layout.outline, reach.y - layout.outline,
               reach.width + 2 * layout.outline, reach.height + 2 * layout.outline};
      for (std::size_t b = 0; b < pens.size() && apart; ++b) {
        const Shaped& gb = glyphs[pens[b].glyph];
        const Rect ink = cover(pens[b], impl.SlotFor(gb.face, gb.glyph, stepOf(pens[b])));
        if (a != b && reach.x < ink.XMax() && ink.x < reach.XMax() && reach.y < ink.YMax() &&
            ink.y < reach.YMax())
          apart = false;
      }
    }
  const GlyphPart rimPart = apart ? GlyphPart::Outlined : GlyphPart::Rim;
  const int opacity =
      static_cast<int>(std::lround(std::clamp(layout.outlineOpacity, 0.0f, 1.0f) * 255));
  if (outlined)
    for (const Pen& pen : pens)
      impl.SlotFor(glyphs[pen.glyph].face, glyphs[pen.glyph].glyph, stepOf(pen), rimPart,
                   rimOf(pen), opacity);
  const TextureAtlas& atlas = TextureAtlas::Shared();
  const auto emit = [&](const Pen& pen, GlyphPart part) {
    const Shaped& g = glyphs[pen.glyph];
    const Slot& slot = impl.SlotFor(g.face, g.glyph, stepOf(pen), part, rimOf(pen), opacity);
    if (!slot.region.Valid()) return;
    const Rect r = cover(pen, slot);
    GlyphQuad q;
    q.min = {r.x, r.y};
    q.max = {r.XMax(), r.YMax()};
    // The glyph's top row is the region's first.
    q.uvMin = atlas.Uv(slot.region, {0, 1});
    q.uvMax = atlas.Uv(slot.region, {1, 0});
    q.color = chars[g.character].color;
    q.atlas = slot.region.page;
    q.colored = slot.colored;
    q.part = part;
    out.push_back(q);
  };
  if (outlined && !apart)
    for (const Pen& pen : pens)
      emit(pen, GlyphPart::Rim);
  for (const Pen& pen : pens)
    emit(pen, outlined && apart ? GlyphPart::Outlined : GlyphPart::Fill);
  return {blockWidth, blockHeight};
}

}  // namespace Engine
