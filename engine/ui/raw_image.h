#pragma once
// A UI graphic that shows a texture (by resource path) through a texture rectangle:
// (x, y, width, height) in 0 … 1 of the texture, where a negative width or height
// flips it.

#include <string>

#include "engine/ui/graphic.h"

namespace Engine {

class RawImage final : public Graphic {
 public:
  static void Reflect(TypeBuilder<RawImage>& t);

  // Resource path of the texture; empty draws plain white.
  const std::string& Texture() const { return _texture; }
  void SetTexture(std::string path) { _texture = std::move(path); }
  Rect UVRect() const { return {_uvRect.x, _uvRect.y, _uvRect.z, _uvRect.w}; }
  void SetUVRect(Rect r) { _uvRect = {r.x, r.y, r.width, r.height}; }

  // The texture's pixel size times the texture rectangle's, each rounded; false without
  // a texture.
  bool NativeSize(Vector2& size) const;
  Vector2 PreferredSize() const override;

  void Populate(UIDrawList& list, const UIDrawState& state) const override;

 private:
  std::string _texture;
  Vector4 _uvRect{0, 0, 1, 1};  // x, y, width, height
};

}  // namespace Engine
