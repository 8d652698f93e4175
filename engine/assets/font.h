#pragma once
// A TrueType font with its fallback faces, shaped by HarfBuzz (kerning, ligatures, any
// script the faces cover) and rasterised by FreeType glyph by glyph, on first use, at
// a few size steps into the atlas that every font and the interface's sprites share
// (TextureAtlas::Shared), and the text layout shared by every text
// drawer: line breaks, word wrap, alignment in a rectangle and the rich-text tags
// <size=N>, <color=#RRGGBB[AA]>, <b> and <i> (the last two are accepted and drawn plain).
//
// Fonts are loaded by resource path ("fonts/DejaVuSans"): the asset folder's .ttf
// first, then the system's font folders by the file name; an empty path or anything
// else is the default font: the game's bold rounded display face (Comfortaa Bold, else
// DejaVu Sans Bold, else DejaVu Sans), which RUNNER_FONT or SetDefaultFontFile can
// change. A character the font lacks is drawn from the first fallback face that has it
// (DejaVu Sans Bold for most scripts, NanumSquareRound Bold for Hangul, Noto Color
// Emoji for emoji, in colour); one that no face has draws as the font's missing-glyph box.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture_2d.h"
#include "engine/core/enum_names.h"
#include "engine/math/math_types.h"

namespace Engine {

// Where text sits inside its rectangle.
enum class TextAnchor : std::uint8_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// What a glyph's picture in the atlas holds.
enum class GlyphPart : std::uint8_t {
  Fill,      // the glyph: white with its cover in alpha, or its own colours (emoji)
  Outlined,  // the glyph over its rim: in the colour channels the glyph's share of each
             // pixel, in alpha the cover of both
  Rim,       // the rim alone: black, its cover in alpha
};

// One glyph placed by the layout, in layout pixels (x right, y up).
struct GlyphQuad {
  Vector2 min, max;      // the glyph's rectangle
  Vector2 uvMin, uvMax;  // in its atlas (uvMin at min)
  Color color;           // the tag colour, or white
  int atlas = 0;         // the page of the shared atlas: Font::Atlas(atlas)
  bool colored = false;  // a colour glyph (emoji): drawn as it is, not in the text colour
  GlyphPart part = GlyphPart::Fill;
};

struct TextLayout {
  Rect box;  // the text block is placed in it by `anchor`; a zero box places it round a point
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;  // of lines within the block
  float fontSize = 16;                            // pixels: the em height
  float lineSpacing = 1;                          // times the font's line height
  bool wrap = false;                              // break lines at the box's width
  float tagScale = 1;  // multiplies <size=N>, for text laid out larger than it is drawn
  // The width of a rim round every glyph, in layout pixels (0: none). Outlined text
  // comes as one Outlined picture per glyph, or, where glyphs come closer than that to
  // each other (or some are in colour), as every glyph's Rim followed by its Fill.
  float outline = 0;
  // How opaque the rim is, drawn into its picture: the rim deepens where the eight
  // shifted copies of a glyph that make it overlap, as see-through layers do.
  float outlineOpacity = 1;
};

class Font {
 public:
  static constexpr std::string_view kExtension = ".ttf";
  // The default face: the first of these that exists.
  static constexpr std::string_view kDisplayFiles[] = {
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  // Faces asked, in order, for a character the font itself lacks.
  static constexpr std::string_view kFallbackFiles[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf",
      "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
  };

  // The font at a resource path, or the default font when it is empty or not found; a
  // font file that cannot be used gives way to the default with one warning, and so does a
  // default named by RUNNER_FONT to the game's own; null only when even that cannot be
  // read (logged once).
  static std::shared_ptr<const Font> Load(std::string_view resourcePath);
  // The font of `file`; null, logged with the file and the fault, when it cannot be used.
  static std::shared_ptr<const Font> FromFile(std::string resourcePath,
                                              const std::filesystem::path& file);
  static void SetDefaultFontFile(std::filesystem::path file);

  ~Font();

  // Lays out `text` and appends its glyphs to `out`; returns the block's size. Glyphs
  // met for the first time are added to the shared atlas (its pages' versions move on).
  Vector2 Layout(std::string_view text, const TextLayout& layout,
                 std::vector<GlyphQuad>& out) const;
  // A page of the shared atlas, as GlyphQuad::atlas names it.
  const std::shared_ptr<Texture2D>& Atlas(int index) const;
  // Height of one line of text at `fontSize` pixels.
  float LineHeight(float fontSize) const;
  // Whether the font or one of its fallbacks has a glyph for `codepoint`.
  bool HasGlyph(char32_t codepoint) const;

 private:
  struct Impl;
  Font();
  // The font of `file` with its fallback faces; null with `fault` when the file is
  // missing, not a regular file, empty, has tables past its end or is no font.
  static std::shared_ptr<const Font> Open(std::string resourcePath,
                                          const std::filesystem::path& file, std::string& fault);

  std::unique_ptr<Impl> _impl;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::TextAlignment, "Left", "Center", "Right");

ENGINE_ENUM_NAMES(Engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
