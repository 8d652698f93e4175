/*
 * Computes easing curves as plain functions of t and reaches them through a table indexed by
 * EaseType. Interpolate and ToAnimationCurve first check the types, then call one curve or join
 * two of them, at the middle or at a chosen p. ToAnimationCurve samples the resulting function
 * into keys through AnimationCurveJob. The curves do not clamp t, and some pass outside 0 … 1 on
 * purpose or miss an end value slightly.
 */
#include "framework/util/ease_util.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace Quillfen::Util {

namespace {

// Single-precision constants, as the curves were tuned with them.
constexpr float BACK_SCALE = 2.70158f;  // overshoot + 1
constexpr float BACK_OVERSHOOT = 1.70158f;
constexpr float ELASTIC_SHIFT = 0.075f;
constexpr float ELASTIC_PERIOD = 0.3f;

constexpr float BOUNCE_K = 7.5625f;

// The power is taken in double and narrowed once at the end. A negative base is fine here because
// the exponents passed in are whole numbers.
float PowD(float base, double exponent) {
  return static_cast<float>(std::pow(static_cast<double>(base), exponent));
}

// An unknown type is the caller's error: it is logged and the operation does nothing.
bool IsKnown(EaseType type, std::string_view operation) {
  // The enum is a byte, so a cast can produce values up to 255; 20 is the last one accepted.
  if (static_cast<std::size_t>(type) < EASE_TYPE_COUNT) return true;
  Engine::Debug::LogError("[EaseUtil." + std::string(operation) + "] EaseType " +
                          std::to_string(static_cast<unsigned>(type)) + " is out of range (0 - " +
                          std::to_string(EASE_TYPE_COUNT - 1) + ").");
  return false;
}

bool AreKnown(EaseType typeA, EaseType typeB, std::string_view operation) {
  // Both checks run before the && so that two bad types are both logged.
  const bool knownA = IsKnown(typeA, operation);
  const bool knownB = IsKnown(typeB, operation);
  return knownA && knownB;
}

// Indexes the table without a check, so the types must have passed IsKnown or AreKnown first.
float Call(EaseType type, float t) {
  return EaseUtil::Functions[static_cast<std::uint8_t>(type)](t);
}

float Blend(EaseType typeA, EaseType typeB, float t) {
  // Each curve is squeezed into half the time and half the height. With QuadIn and QuadOut, t =
  // 0.25 gives 0.5 × 0.25 = 0.125 and t = 0.75 gives 0.5 × 0.75 + 0.5 = 0.875.
  if (t < 0.5f) return 0.5f * Call(typeA, 2.0f * t);
  return 0.5f * Call(typeB, 2.0f * t - 1.0f) + 0.5f;
}

float BlendAt(EaseType typeA, EaseType typeB, float t, float p) {
  // The curves meet at the point (p, p). With p = 0.25, QuadIn and QuadOut, t = 0.625 lies halfway
  // through the second part and gives 0.75 × 0.75 + 0.25 = 0.8125. p must be below 1 if t can
  // reach it, since the second part divides by 1 - p.
  if (t < p) return p * Call(typeA, t / p);
  return (1.0f - p) * Call(typeB, (t - p) / (1.0f - p)) + p;
}

}  // namespace

// The order must match the EaseType values, as the enum value is the index. A new curve needs its
// enum value, the count and its entry here changed together.
constinit const std::array<EaseUtil::EaseFunction, EASE_TYPE_COUNT> EaseUtil::Functions = {
    &EaseUtil::Linear,    &EaseUtil::SineIn,    &EaseUtil::SineOut,    &EaseUtil::QuadIn,
    &EaseUtil::QuadOut,   &EaseUtil::CubicIn,   &EaseUtil::CubicOut,   &EaseUtil::QuartIn,
    &EaseUtil::QuartOut,  &EaseUtil::QuintIn,   &EaseUtil::QuintOut,   &EaseUtil::ExpoIn,
    &EaseUtil::ExpoOut,   &EaseUtil::CircIn,    &EaseUtil::CircOut,    &EaseUtil::BackIn,
    &EaseUtil::BackOut,   &EaseUtil::ElasticIn, &EaseUtil::ElasticOut, &EaseUtil::BounceIn,
    &EaseUtil::BounceOut,
};

float EaseUtil::Linear(float t) {
  return t;
}

float EaseUtil::SineIn(float t) {
  return static_cast<float>(1.0 - std::cos(static_cast<double>(t) * PI_HALF));
}

float EaseUtil::SineOut(float t) {
  return static_cast<float>(std::sin(static_cast<double>(t) * PI_HALF));
}

float EaseUtil::QuadIn(float t) {
  return t * t;
}

float EaseUtil::QuadOut(float t) {
  return -t * (t - 2.0f);
}

float EaseUtil::CubicIn(float t) {
  return PowD(t, 3.0);
}

float EaseUtil::CubicOut(float t) {
  const float u = t - 1.0f;
  return u * u * u + 1.0f;
}

float EaseUtil::QuartIn(float t) {
  return PowD(t, 4.0);
}

// u runs from -1 to 0, and the result is 1 - u⁴: t = 0.5 gives 1 - 0.0625 = 0.9375.
float EaseUtil::QuartOut(float t) {
  const float u = t - 1.0f;
  return -(u * PowD(u, 3.0) - 1.0f);
}

float EaseUtil::QuintIn(float t) {
  return PowD(t, 5.0);
}

float EaseUtil::QuintOut(float t) {
  const float u = t - 1.0f;
  return u * PowD(u, 4.0) + 1.0f;
}

// Starts at 2^-10, about 0.001, instead of 0 and ends at exactly 1. ExpoOut mirrors this: it
// starts at 0 and ends at about 0.999.
float EaseUtil::ExpoIn(float t) {
  return static_cast<float>(std::pow(2.0, 10.0 * (static_cast<double>(t) - 1.0)));
}

float EaseUtil::ExpoOut(float t) {
  return static_cast<float>(1.0 - std::pow(2.0, -10.0 * static_cast<double>(t)));
}

// Needs t within -1 … 1, as the square root of a negative number is NaN. CircOut shifts t by one
// and so needs 0 … 2.
float EaseUtil::CircIn(float t) {
  const float root = static_cast<float>(std::sqrt(static_cast<double>(1.0f - t * t)));
  return -(root - 1.0f);
}

float EaseUtil::CircOut(float t) {
  const float u = t - 1.0f;
  return std::sqrt(1.0f - u * u);
}

float EaseUtil::BackIn(float t) {
  // The two constants differ by 1, so the curve ends at 1. It is negative until t is about 0.63
  // and dips to about -0.1 near t = 0.42.
  return t * t * (BACK_SCALE * t - BACK_OVERSHOOT);
}

float EaseUtil::BackOut(float t) {
  const float u = t - 1.0f;
  return u * u * (BACK_SCALE * u + BACK_OVERSHOOT) + 1.0f;
}

float EaseUtil::ElasticIn(float t) {
  const float u = t - 1.0f;
  // The shift is a quarter of the period, which puts the sine at its peak when t = 1, so the curve
  // ends at 1.
  const float shifted = u - ELASTIC_SHIFT;
  return static_cast<float>(
      std::pow(2.0, 10.0 * static_cast<double>(u)) *
      std::sin(static_cast<double>(shifted) * -TAU / static_cast<double>(ELASTIC_PERIOD)));
}

float EaseUtil::ElasticOut(float t) {
  const float shifted = t - ELASTIC_SHIFT;
  return static_cast<float>(
      std::pow(2.0, -10.0 * static_cast<double>(t)) *
          std::sin(static_cast<double>(shifted) * TAU / static_cast<double>(ELASTIC_PERIOD)) +
      1.0);
}

float EaseUtil::BounceIn(float t) {
  // BounceOut turned about the centre. As BounceOut(1) is a hair above 1, this starts a hair below
  // 0.
  return 1.0f - BounceOut(1.0f - t);
}

// The thresholds and offsets are six-digit roundings of 1/2.75, 1.5/2.75, 2/2.75 and so on;
// they are kept as they are because the curve's values (BounceOut(1) ≈ 1.0000003) follow them.
float EaseUtil::BounceOut(float t) {
  // 7.5625 is 2.75², so this first parabola reaches 1 at t = 1/2.75. The later ones touch 1 at
  // their edges and dip to 0.75, 0.9375 and 0.984375 in between.
  if (t < 0.363636f) return BOUNCE_K * t * t;
  if (t < 0.727273f) {
    const float u = t - 0.545455f;
    return BOUNCE_K * u * u + 0.75f;
  }
  if (t < 0.909091f) {
    const float u = t - 0.818182f;
    return BOUNCE_K * u * u + 0.9375f;
  }
  const float u = t - 0.954545f;
  return BOUNCE_K * u * u + 0.984375f;
}

float EaseUtil::Interpolate(EaseType type, float t) {
  if (!IsKnown(type, "Interpolate")) return 0.0f;
  return Call(type, t);
}

float EaseUtil::Interpolate(EaseType typeA, EaseType typeB, float t) {
  if (!AreKnown(typeA, typeB, "Interpolate")) return 0.0f;
  return Blend(typeA, typeB, t);
}

float EaseUtil::Interpolate(EaseType typeA, EaseType typeB, float t, float p) {
  if (!AreKnown(typeA, typeB, "Interpolate")) return 0.0f;
  return BlendAt(typeA, typeB, t, p);
}

void EaseUtil::ToAnimationCurve(Engine::AnimationCurve* curve, EaseType type,
                                std::uint16_t keyCount, Engine::WeightedMode weightedMode) {
  // An unknown type leaves the curve's present keys untouched.
  if (!IsKnown(type, "ToAnimationCurve")) return;
  AnimationCurveJob(curve, Functions[static_cast<std::uint8_t>(type)], keyCount, weightedMode);
}

void EaseUtil::ToAnimationCurve(Engine::AnimationCurve* curve, EaseType typeA, EaseType typeB,
                                std::uint16_t keyCount, Engine::WeightedMode weightedMode) {
  if (!AreKnown(typeA, typeB, "ToAnimationCurve")) return;
  AnimationCurveJob(
      curve, [typeA, typeB](float t) { return Blend(typeA, typeB, t); }, keyCount, weightedMode);
}

void EaseUtil::ToAnimationCurve(Engine::AnimationCurve* curve, EaseType typeA, EaseType typeB,
                                float p, std::uint16_t keyCount,
                                Engine::WeightedMode weightedMode) {
  if (!AreKnown(typeA, typeB, "ToAnimationCurve")) return;
  AnimationCurveJob(
      curve, [typeA, typeB, p](float t) { return BlendAt(typeA, typeB, t, p); }, keyCount,
      weightedMode);
}

void EaseUtil::AnimationCurveJob(Engine::AnimationCurve* curve,
                                 const std::function<float(float)>& easeFunc,
                                 std::uint16_t keyCount, Engine::WeightedMode weightedMode) {
  if (curve == nullptr) return;
  // At least two keys are made, one at each end, so a keyCount of 0 or 1 counts as 2.
  const std::size_t count = keyCount < 2 ? 2 : keyCount;
  // The spacing is 1 / n, not 1 / (n - 1): the last key is moved to 1, so its gap is twice as
  // wide as the others.
  const double step = 1.0 / static_cast<double>(count);

  std::vector<Engine::Keyframe> keys;
  keys.reserve(count);
  auto addKey = [&](float time) {
    Engine::Keyframe key(time, easeFunc(time), 0.0f, 0.0f);
    key.weightedMode = weightedMode;
    keys.push_back(key);
  };
  // Four keys land at 0, 0.25, 0.5 and, from the call after the loop, exactly 1.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    addKey(static_cast<float>(static_cast<double>(i) * step));
  }
  addKey(1.0f);
  curve->SetKeys(std::move(keys));
}

}  // namespace Quillfen::Util
