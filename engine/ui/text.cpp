#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Engine {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>();
  t.Field("_text", &Text::_text);
  t.Field("_font", &Text::_font);
  t.Field("_fontSize", &Text::_fontSize);
  t.Field("_alignment", &Text::_alignment);
  t.Field("_wrap", &Text::_wrap);
  t.Field("_lineSpacing", &Text::_lineSpacing);
  t.Field("_outlineColor", &Text::_outlineColor);
}
ENGINE_REGISTER_COMPONENT(Text);

void Text::Populate(UIDrawList& list, const UIDrawState& state) const {
  if (_text.empty() || _fontSize <= 0) return;
  UIDrawItem* item = AddRectItem(list, state, UIDrawKind::Text);
  if (!item) return;
  item->text.assign(_text);
  item->font.assign(_font);
  // The em height follows the vertical scale of the element on the screen.
  const Matrix4x4& m = state.localToScreen;
  item->fontSize = _fontSize * glm::length(Vector2(m[1][0], m[1][1]));
  item->alignment = _alignment;
  item->wrap = _wrap;
  item->lineSpacing = _lineSpacing;
  // A fading label fades its rim with it.
  item->outlineColor = {_outlineColor.r, _outlineColor.g, _outlineColor.b,
                        _outlineColor.a * item->color.a};
}

}  // namespace Engine
