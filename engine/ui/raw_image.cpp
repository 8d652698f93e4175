/*
 * Draws a texture as a single quad and reports its natural size.
 */
#include "engine/ui/raw_image.h"

#include <cmath>

#include "engine/assets/texture_2d.h"
#include "engine/core/type_registry.h"

namespace Engine {

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
  t.Base<Graphic>();
  t.Field("_texture", &RawImage::_texture);
  t.Field("_uvRect", &RawImage::_uvRect);
}

bool RawImage::NativeSize(Vector2& size) const {
  // Zeroed before the checks, so PreferredSize can ignore the result and still return (0, 0) on
  // failure.
  size = {0, 0};
  if (_texture.empty()) return false;
  const auto texture = Texture2D::Load(_texture);
  if (!texture) return false;
  // A flipped rectangle has a negative size, hence fabs: 256 pixels at width -0.5 give 128.
  size = {std::round(static_cast<float>(texture->Width()) * std::fabs(_uvRect.z)),
          std::round(static_cast<float>(texture->Height()) * std::fabs(_uvRect.w))};
  return true;
}

Vector2 RawImage::PreferredSize() const {
  Vector2 size;
  NativeSize(size);
  return size;
}

void RawImage::Populate(UIDrawList& list, const UIDrawState& state) const {
  UIDrawItem* item = AddRectItem(list, state, UIDrawKind::Quad);
  if (!item) return;
  item->sprite.assign(_texture);
  // Stored as two corners: (1, 0, -1, 1) becomes 1, 0, 0, 1, which mirrors the texture
  // horizontally.
  item->uv = {_uvRect.x, _uvRect.y, _uvRect.x + _uvRect.z, _uvRect.y + _uvRect.w};
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::RawImage);
