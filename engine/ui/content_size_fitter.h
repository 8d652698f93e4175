#pragma once
// Sizes its element to the preferred size of the layout group on the same object
// (a scroll view's content that grows with its items). Applied by the layout pass
// whenever the element or one of its children changed, before the group places the
// children.

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace Engine {

enum class FitMode { Unconstrained = 0, PreferredSize = 1 };

class ContentSizeFitter final : public Component {
 public:
  static void Reflect(TypeBuilder<ContentSizeFitter>& t);

  FitMode HorizontalFit() const { return _horizontalFit; }
  void SetHorizontalFit(FitMode mode) {
    _horizontalFit = mode;
    GetTransform()->MarkLayoutChanged();
  }
  FitMode VerticalFit() const { return _verticalFit; }
  void SetVerticalFit(FitMode mode) {
    _verticalFit = mode;
    GetTransform()->MarkLayoutChanged();
  }
  // Resizes the element now.
  void Apply();

 private:
  FitMode _horizontalFit = FitMode::Unconstrained;
  FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::FitMode, "Unconstrained", "PreferredSize");
