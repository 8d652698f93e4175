#pragma once
// A colour with byte channels 0 … 255 (straight alpha).

#include <cstdint>

namespace Engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                    std::uint8_t alpha = 255)
      : r(red), g(green), b(blue), a(alpha) {}
  bool operator==(const Color32&) const = default;
};

}  // namespace Engine
