#pragma once
// A text label in the world (a head's level number, a gate's "x2"). The text lies in
// the object's x-y plane, readable from its -z side (an unturned camera behind it),
// placed round the object's origin by the anchor. One layout pixel is
// characterSize x 0.1 world units: font size 10 at character size 1 is one unit per
// em. Rich-text tags (<size=N>, <color=…>) and line breaks apply. An outline colour with
// some opacity draws a rim of that colour round every glyph, so that a light number
// stays readable on a light ball or block.

#include <string>
#include <vector>

#include "engine/assets/font.h"
#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/core/type_info.h"

namespace Engine {

class TextMesh final : public Component {
 public:
  static constexpr int kDefaultFontSize = 13;  // used when the font size is 0
  static void Reflect(TypeBuilder<TextMesh>& t);

  // Every enabled label on an active object, in the order they were enabled (entries of
  // labels disabled since read as gone).
  static const std::vector<Ref<TextMesh>>& Enabled() { return _all.Entries(); }
  // Leaves out the entries of renderers gone (an engine reset does it).
  static void CloseUpEnabled() { _all.CloseUp(); }

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }
  // The font size used for drawing: FontSize(), or the default for 0.
  float EffectiveFontSize() const;
  float CharacterSize() const { return _characterSize; }
  void SetCharacterSize(float size) { _characterSize = size; }
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  Color OutlineColor() const { return _outlineColor; }
  void SetOutlineColor(Color color) { _outlineColor = color; }
  TextAnchor Anchor() const { return _anchor; }
  void SetAnchor(TextAnchor anchor) { _anchor = anchor; }
  TextAlignment Alignment() const { return _alignment; }
  void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
  float LineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float spacing) { _lineSpacing = spacing; }
  // The smallest its em may be drawn, in pixels of a picture 1920 pixels high (scaled to
  // the picture's height): a far label grows about its anchor to stay readable. 0: none.
  float MinScreenSize() const { return _minScreenSize; }
  void SetMinScreenSize(float pixels) { _minScreenSize = pixels; }
  // How much a label whose em would cover `emPixels` of a picture `pictureHeight` pixels
  // high is grown to keep its minimum size (1: not at all).
  float MinSizeScale(float emPixels, int pictureHeight) const;
  const std::string& FontPath() const { return _font; }
  void SetFontPath(std::string path) { _font = std::move(path); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string _text;
  int _fontSize = 0;
  float _characterSize = 1;
  Color _color = Color::White();
  Color _outlineColor{0, 0, 0, 0};  // transparent: no outline
  TextAnchor _anchor = TextAnchor::MiddleCenter;
  TextAlignment _alignment = TextAlignment::Center;
  float _lineSpacing = 1;
  float _minScreenSize = 30;
  std::string _font;  // empty: the default font
  std::size_t _enabledAt = 0;  // where it stands in the enabled list, while enabled
  static inline EnabledList<TextMesh, &TextMesh::_enabledAt> _all;
};

}  // namespace Engine
