#pragma once
// The gauges' fractions: held to 0 … 1, with not-a-number read as empty so that a
// 0 / 0 charge never reaches the layout.

#include <cmath>

namespace Zephlor::InGame::UI {

inline float Fraction(float value) {
  if (std::isnan(value) || value < 0) return 0;
  return value > 1 ? 1 : value;
}

}  // namespace Zephlor::InGame::UI
