#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace Engine {

namespace {

bool EarlierThan(const Keyframe& lhs, const Keyframe& rhs) {
  return lhs.time < rhs.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  std::stable_sort(keys.begin(), keys.end(), EarlierThan);
  _keys = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(_keys.begin(), _keys.end(), key, EarlierThan);
  if (at != _keys.end() && at->time == key.time) return -1;
  const auto inserted = _keys.insert(at, key);
  return static_cast<int>(std::distance(_keys.begin(), inserted));
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0.0f;
  // Comparisons written so that a NaN time falls to the first key.
  if (!(time > _keys.front().time)) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;

  // The span [from, to) with from.time <= time < to.time; equal-time keys make no span.
  const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& from = *std::prev(next);
  const Keyframe& to = *next;

  if (std::isinf(from.outTangent) || std::isinf(to.inTangent)) return from.value;

  // Tangents are slopes per unit of time, so they are scaled to the span's width.
  const double width = static_cast<double>(to.time) - static_cast<double>(from.time);
  const double s = (static_cast<double>(time) - static_cast<double>(from.time)) / width;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
  const double h10 = s3 - 2.0 * s2 + s;
  const double h01 = -2.0 * s3 + 3.0 * s2;
  const double h11 = s3 - s2;
  const double value = h00 * from.value + h10 * width * from.outTangent + h01 * to.value +
                       h11 * width * to.inTangent;
  return static_cast<float>(value);
}

}  // namespace Engine
