#pragma once
// Keeps its panel inside the screen's safe area on the chosen edges (top and bottom
// unless set), so notches and rounded corners cover nothing of it: the anchors become
// the safe area's edges as fractions of the screen. Applied on creation and at the end
// of every frame, when the safe area or the screen size changed.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {
class RectTransform;
}

namespace Quillfen::UI {

class SafeAreaFitter : public Engine::Component {
 public:
  enum AreaType : int {
    None = 0,
    Top = 1,
    Bottom = 2,
    Vertical = 3,
    Left = 4,
    Right = 8,
    Horizontal = 12,
  };
  static void Reflect(Engine::TypeBuilder<SafeAreaFitter>& t);

  int GetAreaType() const { return type; }
  void SetAreaType(int value) { type = value; }
  // Fits the anchors now if the safe area changed since the last fit.
  void Apply();

  void Awake() override;
  void OnEnable() override;

 private:
  Engine::Routine Co_ApplyAtEndOfFrames();

  int type = Vertical;
  Engine::Ref<Engine::RectTransform> rectTransform;
  Engine::Rect lastSafeArea{0, 0, 0, 0};
  Engine::Vector2Int lastScreen{0, 0};
};

}  // namespace Quillfen::UI
