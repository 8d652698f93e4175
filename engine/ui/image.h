#pragma once
// A UI image: a sprite (or plain white) tinted by the graphic's colour, drawn whole or
// filled part-way. Horizontal and vertical fills cut the quad; a radial fill is drawn
// by the renderer from the fill amount, origin and direction.

#include <string>

#include "engine/ui/graphic.h"

namespace Engine {

enum class ImageType { Simple = 0, Filled = 1 };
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

  // The sprite's size in pixels, which is the image's size in canvas units; false
  // without a sprite (or when it does not load).
  bool NativeSize(Vector2& size) const;
  // The preferred size is the native size.
  Vector2 PreferredSize() const override;

  void Populate(UIDrawList& list, const UIDrawState& state) const override;
  void Awake() override;

 private:
  std::string _sprite;
  ImageType _type = ImageType::Simple;
  FillMethod _fillMethod = FillMethod::Radial360;
  float _fillAmount = 1;
  int _fillOrigin = 0;
  bool _fillClockwise = true;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ImageType, "Simple", "Filled");
ENGINE_ENUM_NAMES(Engine::FillMethod, "Horizontal", "Vertical", "Radial360");
