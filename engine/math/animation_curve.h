#pragma once
// A curve of keyframes evaluated by cubic Hermite interpolation between neighbouring keys.

#include <cstddef>
#include <vector>

namespace Engine {

// Which of a key's tangent weights are in use. Stored for the curve's owners; evaluation
// treats every key as unweighted.
enum class WeightedMode : int { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
  static constexpr float DEFAULT_WEIGHT = 1.0f / 3.0f;

  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  float inWeight = DEFAULT_WEIGHT;
  float outWeight = DEFAULT_WEIGHT;
  WeightedMode weightedMode = WeightedMode::None;

  Keyframe() = default;
  // A key with flat tangents and default weights.
  Keyframe(float time_, float value_) : time(time_), value(value_) {}
  // A key with the given tangents and default weights.
  Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // A curve holding keys, ordered by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The keys, ordered by time.
  const std::vector<Keyframe>& Keys() const { return _keys; }
  // Replaces every key at once; the keys are ordered by time (stable for equal times).
  void SetKeys(std::vector<Keyframe> keys);
  // Inserts key in time order and returns its index, or -1 when a key already has that time.
  int AddKey(const Keyframe& key);
  // Number of keys.
  std::size_t Length() const { return _keys.size(); }

  // The curve's value at time: Hermite interpolation of the two keys around it using the first
  // key's out-tangent and the second key's in-tangent. Before the first key and after the last
  // the curve holds their values; an empty curve is 0. An infinite tangent on either side of a
  // span holds the first key's value across it (a stepped curve).
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace Engine
