/*
 * Builds the draw items of an image. Simple and filled images start from one quad covering the
 * rectangle; a radial fill only passes its settings on with the item, while a linear fill cuts the
 * quad itself. Sliced images take a separate path that adds up to nine quads and ignores the fill
 * settings.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture_2d.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>();
  t.Field("_sprite", &Image::_sprite);
  t.Field("_type", &Image::_type);
  t.Field("_fillMethod", &Image::_fillMethod);
  t.Field("_fillAmount", &Image::_fillAmount);
  t.Field("_fillOrigin", &Image::_fillOrigin);
  t.Field("_fillClockwise", &Image::_fillClockwise);
  t.Field("_sliceBorder", &Image::_sliceBorder);
  t.Field("_sliceSize", &Image::_sliceSize);
}
ENGINE_REGISTER_COMPONENT(Image);

namespace {

float Clamp01(float v) {
  // std::clamp would let not-a-number through, as its comparisons with it are false.
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void Image::SetFillAmount(float amount) {
  _fillAmount = Clamp01(amount);
}

// A document may hold any number; it is held to 0 … 1 like a value set from code.
void Image::Awake() {
  _fillAmount = Clamp01(_fillAmount);
}

bool Image::NativeSize(Vector2& size) const {
  // Zeroed first, so PreferredSize can ignore the result and still report nothing for a missing
  // sprite.
  size = {0, 0};
  if (_sprite.empty()) return false;
  const auto texture = Texture2D::Load(_sprite);
  if (!texture) return false;
  size = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  return true;
}

Vector2 Image::PreferredSize() const {
  Vector2 size;
  NativeSize(size);
  return size;
}

void Image::Populate(UIDrawList& list, const UIDrawState& state) const {
  if (_type == ImageType::Sliced) {
    PopulateSliced(list, state);
    return;
  }
  const bool filled = _type == ImageType::Filled;
  // Checked before the item is added, so an empty fill leaves nothing in the list.
  if (filled && _fillAmount <= 0) return;
  UIDrawItem* item = AddRectItem(list, state, UIDrawKind::Quad);
  if (!item) return;
  item->sprite.assign(_sprite);
  if (!filled || _fillAmount >= 1) return;

  if (_fillMethod == FillMethod::Radial360) {
    item->radialFill = true;
    item->fillAmount = _fillAmount;
    // The origin is a plain int that can hold any number; 7 is taken as 3.
    item->fillOrigin = static_cast<UIFillOrigin>(std::clamp(_fillOrigin, 0, 3));
    item->fillClockwise = _fillClockwise;
    return;
  }
  // A linear fill draws the filled part of the quad only: the corners and texture
  // coordinates are cut at the fill amount, measured from the origin edge.
  const float a = _fillAmount;
  Vector2* c = item->corners;
  auto lerp = [](Vector2 p, Vector2 q, float t) { return p + (q - p) * t; };
  if (_fillMethod == FillMethod::Horizontal) {
    if (_fillOrigin == 0) {  // from the left edge
      // On a quad from x 0 to 200 filled to 0.25, the right corners move to 50. The texture's
      // right edge moves by the same share, so the sprite is cut, not squeezed.
      c[1] = lerp(c[0], c[1], a);
      c[2] = lerp(c[3], c[2], a);
      item->uv.z = item->uv.x + (item->uv.z - item->uv.x) * a;
    } else {
      // Any origin other than 0 fills from the far edge: in the same example the left corners move
      // to 150.
      c[0] = lerp(c[1], c[0], a);
      c[3] = lerp(c[2], c[3], a);
      item->uv.x = item->uv.z - (item->uv.z - item->uv.x) * a;
    }
  } else {
    if (_fillOrigin == 0) {  // from the bottom edge
      c[3] = lerp(c[0], c[3], a);
      c[2] = lerp(c[1], c[2], a);
      item->uv.w = item->uv.y + (item->uv.w - item->uv.y) * a;
    } else {
      c[0] = lerp(c[3], c[0], a);
      c[1] = lerp(c[2], c[1], a);
      item->uv.y = item->uv.w - (item->uv.w - item->uv.y) * a;
    }
  }
  // Keep the frame in step with the cut quad: same pivot fraction, smaller side.
  const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
  item->size[axis] *= a;
  const Vector2 fraction = item->pivot;
  // The pivot point has moved with the cut: a quad now spanning 0 to 50 with a pivot of 0.5 is
  // positioned at 25.
  item->position = c[0] + (c[1] - c[0]) * fraction.x + (c[3] - c[0]) * fraction.y;
}

void Image::PopulateSliced(UIDrawList& list, const UIDrawState& state) const {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return;
  const Rect r = rt->Rect();
  // Opposite corners must not overlap. In a 100 by 30 element a size of 24 is cut to 15, so the
  // middle row has no height and six quads remain.
  const float corner =
      std::clamp(_sliceSize, 0.0f, 0.5f * std::min(std::abs(r.width), std::abs(r.height)));
  const float border = std::clamp(_sliceBorder, 0.0f, 0.5f);
  // Column and row edges, in the element's units and in the sprite's.
  const float xs[4] = {r.x, r.x + corner, r.XMax() - corner, r.XMax()};
  const float ys[4] = {r.y, r.y + corner, r.YMax() - corner, r.YMax()};
  // One set serves both axes. At a border of 0.5 the two inner edges meet, so the stretched parts
  // repeat the sprite's centre line.
  const float us[4] = {0, border, 1 - border, 1};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // Bands without extent would only add invisible quads.
      if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
      const Vector2 corners[4] = {{xs[column], ys[row]},
                                  {xs[column + 1], ys[row]},
                                  {xs[column + 1], ys[row + 1]},
                                  {xs[column], ys[row + 1]}};
      // The colour is passed in because AddLocalQuad does not read the graphic's own.
      UIDrawItem* item = AddLocalQuad(list, state, corners,
                                      {us[column], us[row], us[column + 1], us[row + 1]}, GetColor());
      if (item) item->sprite.assign(_sprite);
    }
}

}  // namespace Engine
