/*
 * Registers the label component, keeps the enabled list in step with it and works out the sizes it
 * is drawn at.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/engine_state.h"
#include "engine/core/type_registry.h"

#include <algorithm>

namespace Engine {

void TextMesh::Reflect(TypeBuilder<TextMesh>& t) {
  t.Field("_text", &TextMesh::_text);
  t.Field("_fontSize", &TextMesh::_fontSize);
  t.Field("_characterSize", &TextMesh::_characterSize);
  t.Field("_color", &TextMesh::_color);
  t.Field("_outlineColor", &TextMesh::_outlineColor);
  t.Field("_anchor", &TextMesh::_anchor);
  t.Field("_alignment", &TextMesh::_alignment);
  t.Field("_lineSpacing", &TextMesh::_lineSpacing);
  t.Field("_font", &TextMesh::_font);
  t.Field("_minScreenSize", &TextMesh::_minScreenSize);
}
ENGINE_REGISTER_COMPONENT(TextMesh);
ENGINE_RESET_WITH_RUNTIME(TextMeshList, &TextMesh::CloseUpEnabled)

float TextMesh::EffectiveFontSize() const {
  // Negative sizes take the default too.
  return static_cast<float>(_fontSize > 0 ? _fontSize : kDefaultFontSize);
}

// The minimum is scaled from a height of 1920 to the real one: 30 at height 960 is 15 pixels, so
// an em of 10 gives 1.5 and an em of 20 stays at 1. The negated tests also turn NaN away.
float TextMesh::MinSizeScale(float emPixels, int pictureHeight) const {
  if (!(_minScreenSize > 0) || !(emPixels > 0) || pictureHeight <= 0) return 1;
  const float least = _minScreenSize * static_cast<float>(pictureHeight) / 1920.0f;
  return std::max(1.0f, least / emPixels);
}

void TextMesh::OnEnable() {
  _all.Add(*this);
}

void TextMesh::OnDisable() {
  _all.Remove(*this);
}

}  // namespace Engine
