#pragma once
// What the canvases draw this frame, for the renderer: a flat list of quads and text
// runs in screen pixels (origin at the bottom-left corner, y up), in draw order: the
// first item is drawn first and the last one ends up on top. The list is drawn over
// the 3D scene with alpha blending and no depth test.
//
// Every item is a rectangle of `size` pixels placed so that its `pivot` (0 … 1 within
// the rectangle) sits at `position`, then rotated by `rotation` degrees
// counter-clockwise about that point. `corners` holds the same four points already
// placed (bottom-left, bottom-right, top-right, top-left); a quad is drawn from its
// corners with the texture coordinates of `uv`, which also covers rectangles turned
// by a rotated or mirrored parent. Text is laid out in the unrotated rectangle and
// turned with it.
//
// The renderer owns this format; the canvases fill it (engine/ui/canvas_draw.h).
//
// The list and its strings are reused from frame to frame, so collecting it in a
// steady frame allocates nothing; pointers into it stay valid until the next call.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/font.h"
#include "engine/math/math_types.h"

namespace Engine {

enum class UIDrawKind : std::uint8_t {
  Quad,  // an image: a sprite (or plain white) tinted by `color`
  Text,  // a text run laid out inside the rectangle
};

// Where a radial fill starts, going round the rectangle's centre.
enum class UIFillOrigin : std::uint8_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };


struct UIDrawItem {
  UIDrawKind kind = UIDrawKind::Quad;

  // ---- placement, in screen pixels ----
  Vector2 position{0, 0};  // where the pivot is
  Vector2 size{0, 0};      // width and height, scale included
  Vector2 pivot{0.5f, 0.5f};
  float rotation = 0;  // degrees, counter-clockwise about the pivot
  // Bottom-left, bottom-right, top-right, top-left after rotation.
  Vector2 corners[4]{};

  // Colour with straight alpha; the alpha of enclosing canvas groups is already
  // multiplied in.
  Color color = Color::White();

  // ---- clipping (a scroll view's viewport) ----
  bool clipped = false;
  Rect clip;  // screen pixels, axis-aligned; draw only inside it when `clipped`

  // ---- Quad ----
  std::string sprite;  // resource path of the sprite; empty draws plain white
  // The part of the sprite shown, as (uMin, vMin, uMax, vMax) of the sprite's own
  // texture rectangle: corners[0] shows (uMin, vMin), corners[2] (uMax, vMax).
  Vector4 uv{0, 0, 1, 1};
  // Radial 360° fill: only the part of the rectangle swept from `fillOrigin` round its
  // centre through fillAmount × 360° is drawn. fillAmount is 0 … 1; 1 draws it whole.
  bool radialFill = false;
  float fillAmount = 1;
  UIFillOrigin fillOrigin = UIFillOrigin::Bottom;
  bool fillClockwise = true;

  // ---- Text ----
  std::string text;    // UTF-8; '\n' breaks lines
  std::string font;    // resource path of the font
  float fontSize = 0;  // pixels: the em height after canvas and object scaling
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;                // break lines at the rectangle's width
  float lineSpacing = 1;           // multiple of the font's line height
  Color outlineColor{0, 0, 0, 0};  // drawn round the glyphs when not transparent
};

struct UIDrawList {
  std::vector<UIDrawItem> items;  // in draw order; only the first `count` are in use
  std::size_t count = 0;

  // Starts a new item with default settings, reusing an earlier frame's storage.
  UIDrawItem& Add(UIDrawKind kind);
  // Forgets the items (their storage is kept).
  void Clear() { count = 0; }

  const UIDrawItem* begin() const { return items.data(); }
  const UIDrawItem* end() const { return items.data() + count; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
};

}  // namespace Engine
