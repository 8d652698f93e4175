#pragma once
// A button that fires when the finger goes down rather than when it lifts, for controls
// that must feel instant. Presses closer than 0.5 s of real time to the last accepted
// one are ignored, so a shaky double touch fires once; the click on release does nothing.

#include "engine/ui/button.h"

namespace Quillfen::UI {

class FastButton : public Engine::Button {
 public:
  static constexpr double GUARD_SECONDS = 0.5;
  static void Reflect(Engine::TypeBuilder<FastButton>& t);

  void OnPointerDown(const Engine::PointerEventData& eventData) override;
  void OnPointerClick(const Engine::PointerEventData& eventData) override;

 private:
  double sec = 0;  // real time of the last accepted press
  bool _pressedOnce = false;
};

}  // namespace Quillfen::UI
