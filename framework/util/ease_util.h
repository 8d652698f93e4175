#pragma once
// The easing curves named by EaseType, blends of two curves, and their sampling into an
// animation curve. Every function takes and returns single precision; t is never clamped.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/math/animation_curve.h"
#include "framework/util/ease_type.h"

namespace Quillfen::Util {

class EaseUtil {
 public:
  using EaseFunction = float (*)(float);

  EaseUtil() = delete;

  static constexpr double PI_HALF = 1.5707963267948966;
  static constexpr double TAU = 6.283185307179586;

  // The curves, one per line; steps marked "double" are evaluated in double and rounded.
  static float Linear(float t);      // t
  static float SineIn(float t);      // 1 - cos(t * PI_HALF), double
  static float SineOut(float t);     // sin(t * PI_HALF), double
  static float QuadIn(float t);      // t^2
  static float QuadOut(float t);     // -t * (t - 2)
  static float CubicIn(float t);     // t^3, double
  static float CubicOut(float t);    // u^3 + 1, u = t - 1
  static float QuartIn(float t);     // t^4, double
  static float QuartOut(float t);    // -(u * u^3 - 1), u^3 in double
  static float QuintIn(float t);     // t^5, double
  static float QuintOut(float t);    // u * u^4 + 1, u^4 in double
  static float ExpoIn(float t);      // 2^(10 (t - 1)), double; 0.0009765625 at 0
  static float ExpoOut(float t);     // 1 - 2^(-10 t), double; 0.9990234375 at 1
  static float CircIn(float t);      // -(sqrt(1 - t^2) - 1), the root in double
  static float CircOut(float t);     // sqrt(1 - (t - 1)^2)
  static float BackIn(float t);      // overshoots below 0 at the start
  static float BackOut(float t);     // overshoots above 1 at the end
  static float ElasticIn(float t);   // decaying sine towards the start
  static float ElasticOut(float t);  // decaying sine after the end
  static float BounceIn(float t);    // 1 - BounceOut(1 - t)
  static float BounceOut(float t);   // four parabolic bounces, about 1.0000003 at 1

  // Element i is the curve whose EaseType value is i; never changed.
  static const std::array<EaseFunction, EASE_TYPE_COUNT> Functions;

  // The curve type at t. An unknown type is logged and gives 0.
  static float Interpolate(EaseType type, float t);
  // typeA squeezed onto the first half, typeB onto the second (t = 0.5 belongs to typeB).
  static float Interpolate(EaseType typeA, EaseType typeB, float t);
  // typeA squeezed onto 0 … p, typeB onto p … 1 (t = p belongs to typeB). p = 0 or 1 may give
  // infinities or NaN at the boundary. The blends log and give 0 if either type is unknown.
  static float Interpolate(EaseType typeA, EaseType typeB, float t, float p);

  // Replaces the keys of curve with keyCount samples of the curve type (see AnimationCurveJob).
  // A null curve is ignored; an unknown type is logged and leaves curve untouched.
  static void ToAnimationCurve(Engine::AnimationCurve* curve, EaseType type, std::uint16_t keyCount,
                               Engine::WeightedMode weightedMode = Engine::WeightedMode::Both);
  // The same with the two-halves blend of typeA and typeB.
  static void ToAnimationCurve(Engine::AnimationCurve* curve, EaseType typeA, EaseType typeB,
                               std::uint16_t keyCount,
                               Engine::WeightedMode weightedMode = Engine::WeightedMode::Both);
  // The same with the blend of typeA and typeB split at p.
  static void ToAnimationCurve(Engine::AnimationCurve* curve, EaseType typeA, EaseType typeB,
                               float p, std::uint16_t keyCount,
                               Engine::WeightedMode weightedMode = Engine::WeightedMode::Both);

 private:
  // Samples easeFunc at max(keyCount, 2) keys spaced 1 / n apart, the last one moved to 1, with
  // flat tangents, default weights and weightedMode, and assigns them to curve in one go.
  static void AnimationCurveJob(Engine::AnimationCurve* curve,
                                const std::function<float(float)>& easeFunc, std::uint16_t keyCount,
                                Engine::WeightedMode weightedMode);
};

}  // namespace Quillfen::Util
