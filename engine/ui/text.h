#pragma once
// A UI text label, laid out by the renderer inside the element's rectangle. An empty
// label draws nothing but still catches pointer events when it is a raycast target. An
// outline colour with some opacity rims the glyphs, for a label over the busy 3D scene.

#include <string>

#include "engine/ui/graphic.h"

namespace Engine {

class Text : public Graphic {
 public:
  // Empty: the default font, the game's display face (see engine/assets/font.h).
  static constexpr const char* kDefaultFont = "";
  static void Reflect(TypeBuilder<Text>& t);

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  // Resource path of the font; empty for the default one.
  const std::string& Font() const { return _font; }
  void SetFont(std::string path) { _font = std::move(path); }
  // In canvas units (the em height before scaling).
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size; }
  TextAnchor Alignment() const { return _alignment; }
  void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
  bool Wrap() const { return _wrap; }
  void SetWrap(bool wrap) { _wrap = wrap; }
  float LineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float spacing) { _lineSpacing = spacing; }
  Color OutlineColor() const { return _outlineColor; }
  void SetOutlineColor(Color color) { _outlineColor = color; }

  void Populate(UIDrawList& list, const UIDrawState& state) const override;

 private:
  std::string _text;
  std::string _font = kDefaultFont;
  float _fontSize = 36;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  bool _wrap = true;
  float _lineSpacing = 1;
  Color _outlineColor{0, 0, 0, 0};  // transparent: no outline
};

}  // namespace Engine
