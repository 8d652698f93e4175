#pragma once
// Sizing, flipping and masking helpers for UI graphics: clearing their assets, native
// sizes kept within a minimum or a maximum, layout sizes applied to the rectangle,
// texture flips of raw images, and masks revealed part-way from a named origin.

#include <array>

#include "engine/math/math_types.h"

namespace Engine {
class Graphic;
class Image;
class RawImage;
class RectMask2D;
class Text;
}  // namespace Engine

namespace Quillfen::Util {

class UIBehaviourExtensions {
 public:
  UIBehaviourExtensions() = delete;

  enum class UVType : int { Normal = 0, FlipX = 1, FlipY = 2, FlipXY = 3 };
  enum class FillOrigin : int {
    Left = 0, Top = 1, Right = 2, Bottom = 3, Horizontal = 4, Vertical = 5, Center = 6,
    LeftTop = 7, LeftCenter = 8, LeftBottom = 9, CenterTop = 10, CenterBottom = 11,
    RightTop = 12, RightCenter = 13, RightBottom = 14
  };

  // Texture rectangles (x, y, width, height).
  static constexpr Engine::Rect UVNormal{0, 0, 1, 1};
  static constexpr Engine::Rect UVFlipX{1, 0, -1, 1};
  static constexpr Engine::Rect UVFlipY{0, 1, 1, -1};
  static constexpr Engine::Rect UVFlipXY{1, 1, -1, -1};
  static const std::array<Engine::Rect, 4> UVJob;
  // Padding of each FillOrigin as multiples of (k × W, k × H, k × W, k × H) for
  // (left, bottom, right, top), with k the hidden fraction.
  static const std::array<Engine::Vector4, 15> Mask2DJob;

  // Removes the font (our text has no material of its own to remove).
  static void ClearAsset(Engine::Text* text, bool fontOnly = false);
  // Removes the sprite.
  static void ClearAsset(Engine::Image* image, bool spriteOnly = false);
  // Removes the texture.
  static void ClearAsset(Engine::RawImage* rawImage, bool textureOnly = false);

  // The sprite's (the texture's times its rectangle's) size; (0, 0) and false without.
  static bool GetNativeSize(const Engine::Image* image, Engine::Vector2& size);
  static bool GetNativeSize(const Engine::RawImage* rawImage, Engine::Vector2& size);
  // The native size, grown to `min` or shrunk into `max` keeping its aspect ratio,
  // applied with SetSize; nothing without a native size.
  static void SetNativeOrMinSize(Engine::Image* image, Engine::Vector2 min);
  static void SetNativeOrMinSize(Engine::RawImage* rawImage, Engine::Vector2 min);
  static void SetNativeOrMaxSize(Engine::Image* image, Engine::Vector2 max);
  static void SetNativeOrMaxSize(Engine::RawImage* rawImage, Engine::Vector2 max);

  // `value` scaled uniformly to fit inside `max` (unchanged when it fits); (0, 0) when any
  // part of either is 0 or less.
  static void CalcMaxSize(Engine::Vector2 max, Engine::Vector2& value);
  // `value` enlarged uniformly until both parts reach `min` (negative minimum parts count
  // as 0, a zero one is ignored); the minimum itself when a part of `value` is 0 or less.
  static void CalcMinSize(Engine::Vector2 min, Engine::Vector2& value);
  // Anchors collapsed to the anchor minimum and the size set to `size`. The canvas is
  // drawn afresh every frame, so `sDirty` asks for nothing more.
  static void SetSize(Engine::Graphic* graphic, Engine::Vector2 size, bool sDirty = true);
  // The rectangle's width and/or height set to the graphic's minimum, preferred or
  // flexible layout size, keeping the other.
  static void SetMinSize(Engine::Graphic* graphic, bool horizontal = true, bool vertical = true);
  static void SetPreferredSize(Engine::Graphic* graphic, bool horizontal = true,
                               bool vertical = true);
  static void SetFlexibleSize(Engine::Graphic* graphic, bool horizontal = true,
                              bool vertical = true);

  // The texture rectangle of `type`; a type outside the table is refused with a message.
  static void SetUV(Engine::RawImage* rawImage, UVType type);
  // Reveals `ratio` (held to 0 … 1) of the mask, growing from `origin`.
  static void SetFill(Engine::RectMask2D* mask, FillOrigin origin, float ratio);
  // Reveals `ratio` of each axis, the free part spread by `pivot` (both held to 0 … 1).
  static void SetPadding(Engine::RectMask2D* mask, Engine::Vector2 pivot, Engine::Vector2 ratio);
};

}  // namespace Quillfen::Util
