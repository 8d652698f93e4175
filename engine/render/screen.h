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

  // Called by the window when its drawable size changes; the safe area becomes the whole
  // screen less the insets. Sizes below 1 become 1.
  static void SetSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
    ApplyInsets();
  }
  // Sets the safe area outright, until the next size change.
  static void SetSafeArea(Rect area) { _safeArea = area; }
  // The screen edges a device covers (a notch, rounded corners), in pixels; they stay
  // through size changes, and what is left of the screen is the safe area. Negative
  // insets count as 0; insets wider than the screen leave a safe area of no size.
  static void SetSafeAreaInsets(int left, int top, int right, int bottom) {
    _insets[0] = left > 0 ? left : 0;
    _insets[1] = top > 0 ? top : 0;
    _insets[2] = right > 0 ? right : 0;
    _insets[3] = bottom > 0 ? bottom : 0;
    ApplyInsets();
  }
  // Back to the design size without insets (tests, headless runs).
  static void Reset() {
    _insets[0] = _insets[1] = _insets[2] = _insets[3] = 0;
    SetSize(DESIGN_WIDTH, DESIGN_HEIGHT);
  }

 private:
  static void ApplyInsets() {
    const int left = _insets[0] < _width ? _insets[0] : _width;
    const int bottom = _insets[3] < _height ? _insets[3] : _height;
    const int width = _width - left - _insets[2], height = _height - bottom - _insets[1];
    _safeArea = Rect{static_cast<float>(left), static_cast<float>(bottom),
                     static_cast<float>(width > 0 ? width : 0),
                     static_cast<float>(height > 0 ? height : 0)};
  }

  static inline int _insets[4] = {0, 0, 0, 0};  // left, top, right, bottom
  static inline int _width = DESIGN_WIDTH;
  static inline int _height = DESIGN_HEIGHT;
  static inline Rect _safeArea{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT};
};

}  // namespace Engine
