#pragma once
// The screen the game draws to, in pixels. A window sets it from its drawable size;
// headless runs keep the size the game is designed for (1080 x 1920, portrait).

#include "engine/math/math_types.h"

namespace Engine {

class Screen {
 public:
  static constexpr int DESIGN_WIDTH = 1080;
  static constexpr int DESIGN_HEIGHT = 1920;

  // Width and height of the drawable area in pixels.
  static int Width() { return _width; }
  static int Height() { return _height; }
  // The part of the screen that nothing covers, in pixels from the bottom-left corner;
  // the whole screen on desktop.
  static Rect SafeArea() { return _safeArea; }

  // Called by the window when its drawable size changes; resets the safe area to the
  // whole screen. Sizes below 1 become 1.
  static void SetSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
    _safeArea = Rect{0, 0, static_cast<float>(_width), static_cast<float>(_height)};
  }
  static void SetSafeArea(Rect area) { _safeArea = area; }
  // Back to the design size (tests, headless runs).
  static void Reset() { SetSize(DESIGN_WIDTH, DESIGN_HEIGHT); }

 private:
  static inline int _width = DESIGN_WIDTH;
  static inline int _height = DESIGN_HEIGHT;
  static inline Rect _safeArea{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT};
};

}  // namespace Engine
