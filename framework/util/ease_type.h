#pragma once
// The easing curves, by the byte value that indexes EaseUtil::Functions.

#include <cstddef>
#include <cstdint>

namespace Quillfen::Util {

enum class EaseType : std::uint8_t {
  Linear = 0,
  SineIn = 1,
  SineOut = 2,
  QuadIn = 3,
  QuadOut = 4,
  CubicIn = 5,
  CubicOut = 6,
  QuartIn = 7,
  QuartOut = 8,
  QuintIn = 9,
  QuintOut = 10,
  ExpoIn = 11,
  ExpoOut = 12,
  CircIn = 13,
  CircOut = 14,
  BackIn = 15,
  BackOut = 16,
  ElasticIn = 17,
  ElasticOut = 18,
  BounceIn = 19,
  BounceOut = 20,
};

// Number of easing curves; valid EaseType values are 0 … EASE_TYPE_COUNT - 1.
inline constexpr std::size_t EASE_TYPE_COUNT = 21;

}  // namespace Quillfen::Util
