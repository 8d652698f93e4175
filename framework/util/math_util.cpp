#include "framework/util/math_util.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace Quillfen::Util {

namespace {

// Truncates toward zero into Int. A value out of Int's range saturates and NaN gives 0, so a
// wrapped lerp or a zero-length repeat never reaches an undefined conversion.
template <std::signed_integral Int, std::floating_point Real>
Int TruncateToInt(Real value) {
  if (std::isnan(value)) return 0;
  // Both limits are powers of two (the minimum exactly, the maximum plus one), so they are exact
  // in any floating-point type.
  constexpr Real lowest = static_cast<Real>(std::numeric_limits<Int>::min());
  constexpr Real beyondMax = -lowest;
  if (value <= lowest) return std::numeric_limits<Int>::min();
  if (value >= beyondMax) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

template <std::floating_point Real>
Real Clamp01Of(Real t) {
  if (t < Real{0}) return Real{0};
  if (t > Real{1}) return Real{1};
  return t;
}

// The difference is taken in the integer type with wrap-around, then widened to the precision
// of t. Product and sum are separate statements so that a compiler allowed to fuse a
// multiply-add inside one expression still rounds both, as single precision requires.
template <std::signed_integral Int, std::floating_point Real>
Int LerpInt(Int a, Int b, Real t) {
  using UInt = std::make_unsigned_t<Int>;
  t = Clamp01Of(t);
  const Int diff = static_cast<Int>(static_cast<UInt>(b) - static_cast<UInt>(a));
  const Real product = static_cast<Real>(diff) * t;
  const Real sum = static_cast<Real>(a) + product;
  return TruncateToInt<Int>(sum);
}

template <std::signed_integral Int>
Int RepeatInt(Int point, Int length, bool isMirror) {
  const double p = static_cast<double>(point);
  const double l = static_cast<double>(length);
  return TruncateToInt<Int>(isMirror ? MathUtil::PingPong(p, l) : MathUtil::Repeat(p, l));
}

// Truncating division. The one overflowing case, min / -1, wraps to min with remainder 0 instead
// of trapping.
template <std::integral Int>
Int DivRemInt(Int a, Int b, Int& result) {
  if (b == 0) {
    result = a;
    return 0;
  }
  if constexpr (std::is_signed_v<Int>) {
    if (b == -1) {
      result = 0;
      using UInt = std::make_unsigned_t<Int>;
      return static_cast<Int>(UInt{0} - static_cast<UInt>(a));
    }
  }
  const Int quotient = a / b;
  result = static_cast<Int>(a - quotient * b);
  return quotient;
}

template <std::floating_point Real>
Real DivRemReal(Real a, Real b, Real& result) {
  const Real quotient = std::floor(a / b);
  const Real product = quotient * b;
  result = a - product;
  return quotient;
}

}  // namespace

bool MathUtil::IsOdd(std::int32_t num) {
  return (num & 1) != 0;
}
bool MathUtil::IsOdd(std::int64_t num) {
  return (num & 1) != 0;
}
bool MathUtil::IsOdd(std::uint32_t num) {
  return (num & 1U) != 0;
}
bool MathUtil::IsOdd(std::uint64_t num) {
  return (num & 1U) != 0;
}

std::int32_t MathUtil::Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

std::int64_t MathUtil::Clamp(std::int64_t value, std::int64_t min, std::int64_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

double MathUtil::Clamp(double value, double min, double max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

double MathUtil::Clamp01(double value) {
  return Clamp01Of(value);
}

std::int32_t MathUtil::Lerp(std::int32_t a, std::int32_t b, float t) {
  return LerpInt(a, b, t);
}
std::int32_t MathUtil::Lerp(std::int32_t a, std::int32_t b, double t) {
  return LerpInt(a, b, t);
}
std::int64_t MathUtil::Lerp(std::int64_t a, std::int64_t b, float t) {
  return LerpInt(a, b, t);
}
std::int64_t MathUtil::Lerp(std::int64_t a, std::int64_t b, double t) {
  return LerpInt(a, b, t);
}

double MathUtil::Lerp(double a, double b, double t) {
  const double product = (b - a) * Clamp01(t);
  return a + product;
}

std::int32_t MathUtil::Repeat(std::int32_t point, std::int32_t length, bool isMirror) {
  return RepeatInt(point, length, isMirror);
}

std::int64_t MathUtil::Repeat(std::int64_t point, std::int64_t length, bool isMirror) {
  return RepeatInt(point, length, isMirror);
}

double MathUtil::Repeat(double t, double length) {
  const double wraps = std::floor(t / length) * length;
  return Clamp(t - wraps, 0.0, length);
}

double MathUtil::PingPong(double t, double length) {
  return length - std::fabs(Repeat(t, length + length) - length);
}

std::int32_t MathUtil::DivRem(std::int32_t a, std::int32_t b, std::int32_t& result) {
  return DivRemInt(a, b, result);
}

std::int64_t MathUtil::DivRem(std::int64_t a, std::int64_t b, std::int64_t& result) {
  return DivRemInt(a, b, result);
}

std::uint32_t MathUtil::DivRem(std::uint32_t a, std::uint32_t b, std::uint32_t& result) {
  return DivRemInt(a, b, result);
}

std::uint64_t MathUtil::DivRem(std::uint64_t a, std::uint64_t b, std::uint64_t& result) {
  return DivRemInt(a, b, result);
}

float MathUtil::DivRem(float a, float b, float& result) {
  return DivRemReal(a, b, result);
}

double MathUtil::DivRem(double a, double b, double& result) {
  return DivRemReal(a, b, result);
}

float MathUtil::SqrDistance(const Engine::Vector3& a, const Engine::Vector3& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return dx * dx + dy * dy + dz * dz;
}

Engine::Vector3 MathUtil::Calc_Bezier(const Engine::Vector3& start, const Engine::Vector3& middle,
                                      const Engine::Vector3& end, float factor) {
  const float u = 1.0f - factor;
  const float startWeight = u * u;
  const float middleWeight = 2.0f * u * factor;
  const float endWeight = factor * factor;
  return start * startWeight + middle * middleWeight + end * endWeight;
}

float MathUtil::Calc_Percent_Between_A_and_B(float a, float b, float factor) {
  // An empty range maps to a step at a rather than dividing by (almost) zero.
  const float tolerance = std::fmax(0.000001f * std::fmax(std::fabs(a), std::fabs(b)),
                                    std::numeric_limits<float>::denorm_min() * 8.0f);
  if (std::fabs(b - a) < tolerance) return factor < a ? 0.0f : 1.0f;
  return Clamp01Of((factor - a) / (b - a));
}

float MathUtil::Lerp_Percent_Between_A_and_B(float a, float b, float factor, float aValue,
                                             float bValue) {
  const float percent = Calc_Percent_Between_A_and_B(a, b, factor);
  return aValue + (bValue - aValue) * percent;
}

}  // namespace Quillfen::Util
