/*
 * Interpolates numbers, vectors and rotations, and normalises vectors, through free functions that
 * keep no state. Those taking a fraction clamp it first, so none extrapolates. Tiny lengths and
 * angles get their own branches, because dividing by them would give NaNs.
 */
#include "engine/math/interpolation.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math {
namespace {

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

float Lerp(float a, float b, float t) {
  const double from = a;
  // Widened to double before subtracting, so the difference of two floats is not rounded to float
  // first.
  return static_cast<float>(from + (double{b} - from) * std::clamp(double{t}, 0.0, 1.0));
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
  return a + (b - a) * Clamp01(t);
}

Vector3 Slerp(Vector3 from, Vector3 to, float t) {
  t = Clamp01(t);
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  if (fromLength < 1e-6f || toLength < 1e-6f) return from + (to - from) * t;
  const Vector3 a = from / fromLength;
  const Vector3 b = to / toLength;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
  const float length = fromLength + (toLength - fromLength) * t;
  if (angle < 1e-5f) return glm::normalize(a + (b - a) * t) * length;
  Vector3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: turn about any axis square to them.
    axis = glm::cross(a, std::abs(a.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
  }
  const Quaternion turn = glm::angleAxis(angle * t, glm::normalize(axis));
  return (turn * a) * length;
}

Quaternion Nlerp(Quaternion from, Quaternion to, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping one picks the shorter way.
  if (glm::dot(from, to) < 0) to = -to;
  return glm::normalize(from * (1 - t) + to * t);
}

Vector3 NormalizedOrZero(Vector3 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vector3(0, 0, 0);
}

}  // namespace Engine::Math
