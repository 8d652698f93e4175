#pragma once
// Clamps, interpolation, wrapping, division with remainder and range mapping.
// Integer results of interpolation are truncated toward zero.

#include <cstdint>

#include "engine/math/math_types.h"

namespace Quillfen::Util {

class MathUtil {
 public:
  MathUtil() = delete;

  static constexpr double PI_HALF = 1.5707963267948966;
  static constexpr double TAU = 6.283185307179586;
  static constexpr double PHI = 1.618033988749895;
  static constexpr double SQRT2 = 1.4142135623730951;

  // True when the lowest bit is set (negative odd numbers included).
  static bool IsOdd(std::int32_t num);
  static bool IsOdd(std::int64_t num);
  static bool IsOdd(std::uint32_t num);
  static bool IsOdd(std::uint64_t num);

  // min if value < min, else max if value > max, else value; min wins when min > max.
  static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max);
  static std::int64_t Clamp(std::int64_t value, std::int64_t min, std::int64_t max);
  static double Clamp(double value, double min, double max);
  // value held to 0 … 1.
  static double Clamp01(double value);

  // a + (b - a) * clamp01(t) in the precision of t, truncated toward zero; b - a wraps.
  static std::int32_t Lerp(std::int32_t a, std::int32_t b, float t);
  static std::int32_t Lerp(std::int32_t a, std::int32_t b, double t);
  static std::int64_t Lerp(std::int64_t a, std::int64_t b, float t);
  static std::int64_t Lerp(std::int64_t a, std::int64_t b, double t);
  // a + (b - a) * clamp01(t).
  static double Lerp(double a, double b, double t);

  // PingPong(point, length) if isMirror, else Repeat(point, length), truncated toward zero.
  static std::int32_t Repeat(std::int32_t point, std::int32_t length, bool isMirror);
  static std::int64_t Repeat(std::int64_t point, std::int64_t length, bool isMirror);
  // t wrapped into 0 … length.
  static double Repeat(double t, double length);
  // t bounced back and forth between 0 and length.
  static double PingPong(double t, double length);

  // Quotient truncated toward zero; result takes the sign of a. b == 0 gives 0 and result = a.
  static std::int32_t DivRem(std::int32_t a, std::int32_t b, std::int32_t& result);
  static std::int64_t DivRem(std::int64_t a, std::int64_t b, std::int64_t& result);
  static std::uint32_t DivRem(std::uint32_t a, std::uint32_t b, std::uint32_t& result);
  static std::uint64_t DivRem(std::uint64_t a, std::uint64_t b, std::uint64_t& result);
  // Floored quotient floor(a / b); result = a - quotient * b takes the sign of b.
  static float DivRem(float a, float b, float& result);
  static double DivRem(double a, double b, double& result);

  // Squared distance between a and b, single precision.
  static float SqrDistance(const Engine::Vector3& a, const Engine::Vector3& b);

  // Point of the quadratic Bezier curve from start to end with control point middle; factor
  // is not clamped, so values outside 0 … 1 extrapolate.
  static Engine::Vector3 Calc_Bezier(const Engine::Vector3& start, const Engine::Vector3& middle,
                                     const Engine::Vector3& end, float factor);

  // Where factor lies between a and b as a fraction held to 0 … 1; a may exceed b.
  static float Calc_Percent_Between_A_and_B(float a, float b, float factor);
  // factor mapped from the range a … b onto aValue … bValue, held at the ends.
  static float Lerp_Percent_Between_A_and_B(float a, float b, float factor, float aValue,
                                            float bValue);
};

}  // namespace Quillfen::Util
