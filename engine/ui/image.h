#pragma once
// A UI image: a sprite (or plain white) tinted by the graphic's colour, drawn whole,
// filled part-way or sliced. Horizontal and vertical fills cut the quad; a radial fill is
// drawn by the renderer from the fill amount, origin and direction. A sliced image keeps
// its sprite's corners at a fixed size and stretches only the edges and the middle (nine
// quads), so one rounded sprite makes buttons and panels of any shape.

#include <string>

#include "engine/ui/graphic.h"

namespace Engine {

enum class ImageType { Simple = 0, Filled = 1, Sliced = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image final : public Graphic {
 public:
  static void Reflect(TypeBuilder<Image>& t);

  // Resource path of the sprite; empty draws plain white.
  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string path) { _sprite = std::move(path); }
  ImageType GetImageType() const { return _type; }
  void SetImageType(ImageType type) { _type = type; }
  FillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod method) { _fillMethod = method; }
  // The filled part, held to 0 … 1 (not-a-number counts as 0).
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);
  // Radial: where the fill starts; horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top.
  int FillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int origin) { _fillOrigin = origin; }
  bool FillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
  // Sliced: the share of the sprite's width and height each corner takes (0 … 0.5), and
  // the corner's size in the element's own units (at most half its shorter side).
  float SliceBorder() const { return _sliceBorder; }
  void SetSliceBorder(float border) { _sliceBorder = border; }
  float SliceSize() const { return _sliceSize; }
  void SetSliceSize(float size) { _sliceSize = size; }

  // The sprite's size in pixels, which is the image's size in canvas units; false
  // without a sprite (or when it does not load).
  bool NativeSize(Vector2& size) const;
  // The preferred size is the native size.
  Vector2 PreferredSize() const override;

  void Populate(UIDrawList& list, const UIDrawState& state) const override;
  void Awake() override;

 private:
  void PopulateSliced(UIDrawList& list, const UIDrawState& state) const;

  std::string _sprite;
  ImageType _type = ImageType::Simple;
  FillMethod _fillMethod = FillMethod::Radial360;
  float _fillAmount = 1;
  int _fillOrigin = 0;
  bool _fillClockwise = true;
  float _sliceBorder = 0.5f;
  float _sliceSize = 24;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ImageType, "Simple", "Filled", "Sliced");
ENGINE_ENUM_NAMES(Engine::FillMethod, "Horizontal", "Vertical", "Radial360");
