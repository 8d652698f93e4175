#pragma once
// A TrueType font, rasterised on demand into atlas textures (one per size step), and
// the text layout shared by every text drawer: line breaks, word wrap, alignment in
// a rectangle and the rich-text tags <size=N>, <color=#RRGGBB[AA]>, <b> and <i> (the
// last two are accepted and drawn plain).
//
// Fonts are loaded by resource path ("fonts/DejaVuSans"): the asset folder's .ttf
// first, then the system's font folders by the file name; anything else falls back to
// the default font, which RUNNER_FONT or SetDefaultFontFile can change.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture_2d.h"
#include "engine/core/enum_names.h"
#include "engine/math/math_types.h"
#include "engine/ui/ui_draw_list.h"

namespace Engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// One glyph placed by the layout, in layout pixels (x right, y up).
struct GlyphQuad {
  Vector2 min, max;      // the glyph's rectangle
  Vector2 uvMin, uvMax;  // in its atlas (uvMin at min)
  Color color;           // the tag colour, or white
  int atlas = 0;         // Font::Atlas(atlas)
};

struct TextLayout {
  Rect box;  // the text block is placed in it by `anchor`; a zero box places it round a point
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;  // of lines within the block
  float fontSize = 16;                            // pixels: the em height
  float lineSpacing = 1;                          // times the font's line height
  bool wrap = false;                              // break lines at the box's width
  float tagScale = 1;  // multiplies <size=N>, for text laid out larger than it is drawn
};

class Font {
 public:
  static constexpr std::string_view kExtension = ".ttf";
  static constexpr std::string_view kDefaultFile =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The font at a resource path, or the default font when it is empty or not found;
  // null only when even the default font cannot be read (logged once).
  static std::shared_ptr<const Font> Load(std::string_view resourcePath);
  static std::shared_ptr<const Font> FromFile(std::string resourcePath,
                                              const std::filesystem::path& file);
  static void SetDefaultFontFile(std::filesystem::path file);

  ~Font();

  // Lays out `text` and appends its glyphs to `out`; returns the block's size.
  Vector2 Layout(std::string_view text, const TextLayout& layout,
                 std::vector<GlyphQuad>& out) const;
  const std::shared_ptr<Texture2D>& Atlas(int index) const {
    return _atlases[static_cast<std::size_t>(index)].texture;
  }
  // Height of one line of text at `fontSize` pixels.
  float LineHeight(float fontSize) const;

 private:
  struct Baked;
  struct AtlasPage {
    int pixelSize = 0;
    std::shared_ptr<Texture2D> texture;
    std::unique_ptr<Baked> glyphs;
  };
  Font() = default;
  // The atlas for text of `fontSize` pixels, baked on first use.
  int PageFor(float fontSize) const;

  std::string _name;
  std::vector<unsigned char> _data;
  struct Info;
  std::unique_ptr<Info> _info;
  float _ascent = 0, _descent = 0, _lineGap = 0;  // per em
  mutable std::vector<AtlasPage> _atlases;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::TextAlignment, "Left", "Center", "Right");
