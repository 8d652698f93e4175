#pragma once
// Scales its element uniformly to fit its parent, once, in its first active frame: by
// the width ratio, the height ratio, or (Expand) the ratio of the side that overflows
// the parent more.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Quillfen::UI {

class UISimpleRectMatchScaler : public Engine::Component {
 public:
  enum class EMatchMode : int { Width = 0, Height = 1, Expand = 2 };
  static void Reflect(Engine::TypeBuilder<UISimpleRectMatchScaler>& t);

  EMatchMode MatchMode() const { return _matchMode; }
  void SetMatchMode(EMatchMode mode) { _matchMode = mode; }
  // The scale for a child of (cw, ch) in a parent of (pw, ph); 1 where a size of 0
  // would make it infinite.
  static float CalcScale(EMatchMode mode, float pw, float ph, float cw, float ch);

  void Start() override;

 private:
  EMatchMode _matchMode = EMatchMode::Expand;
};

}  // namespace Quillfen::UI

ENGINE_ENUM_NAMES(Quillfen::UI::UISimpleRectMatchScaler::EMatchMode, "Width", "Height", "Expand");
