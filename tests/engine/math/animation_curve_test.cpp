/*
 * Checks AnimationCurve against answers that can be worked out by hand. Table-driven cases build a
 * curve from keys and compare Evaluate with known values, first at the keys themselves and then
 * between them. The other tests cover what lies outside interpolation: times beyond the end keys,
 * curves with no key or a single one, infinite tangents, and the ordering of keys set or added
 * later. No state is shared between tests, since each builds its own curves.
 */
#include "engine/math/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Engine {
namespace {

struct Sample {
  float time, value;
};

struct CurveCase {
  const char* name;
  std::vector<Keyframe> keys;
  std::vector<Sample> samples;
};

// A cubic Hermite span reproduces any cubic from its end values and slopes, so these curves have
// exact answers. Slopes are per unit of time: spans wider than 1 catch unscaled tangents.
TEST(AnimationCurveTest, EvaluateInterpolatesWithTheKeysTangents) {
  // Keyframe takes time, value, incoming slope and outgoing slope; a span uses the left key's
  // outgoing and the right key's incoming slope, each multiplied by the span's width. For x^2 over
  // [2, 4] at time 3, s is 0.5 and the slopes become 8 and 16: 0.5*4 + 0.125*8 + 0.5*16 - 0.125*16
  // = 9. Unscaled slopes would give 9.5.
  const CurveCase cases[] = {
      {"line", {Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)}, {{0.3f, 0.3f}, {0.75f, 0.75f}}},
      {"flat tangents (smoothstep)",
       {Keyframe(0, 0), Keyframe(1, 1)},
       {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}},
      {"t^3", {Keyframe(0, 0, 0, 0), Keyframe(1, 1, 3, 3)}, {{0.5f, 0.125f}, {0.2f, 0.008f}}},
      {"x^2 over [2, 4]",
       {Keyframe(2, 4, 4, 4), Keyframe(4, 16, 8, 8)},
       {{3, 9}, {2.5f, 6.25f}, {3.5f, 12.25f}}},
      {"x^2 over uneven spans",
       {Keyframe(-1, 1, -2, -2), Keyframe(0, 0, 0, 0), Keyframe(1, 1, 2, 2),
        Keyframe(5, 25, 10, 10)},
       {{-0.5f, 0.25f}, {0.5f, 0.25f}, {2, 4}, {4.5f, 20.25f}}},
      {"descending with tangents differing across a key",
       {Keyframe(0, 10, 0, -4), Keyframe(2, 2, 5, 0)},
       // f(s) with m0 = -8, m1 = 10 over width 2: h00*10 + h10*-8 + h01*2 + h11*10 at s = 0.5.
       {{1, 0.5f * 10 + 0.125f * -8 + 0.5f * 2 - 0.125f * 10}}},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AnimationCurve curve(c.keys);
    for (const Keyframe& key : c.keys)
      EXPECT_FLOAT_EQ(curve.Evaluate(key.time), key.value);
    for (const Sample& s : c.samples) {
      SCOPED_TRACE(s.time);
      EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-5f);
    }
  }
}

// The slope of 5 must not carry on past the ends: extending it from (1, 3) back to 0.5 would give
// 0.5 instead of 3. An empty curve yields 0, and a lone key is constant whatever its slopes.
TEST(AnimationCurveTest, EvaluateHoldsTheEndValuesOutsideTheKeys) {
  const AnimationCurve curve({Keyframe(1, 3, 5, 5), Keyframe(2, 7, 5, 5)});
  EXPECT_EQ(curve.Evaluate(0.5f), 3.0f);
  EXPECT_EQ(curve.Evaluate(-100), 3.0f);
  EXPECT_EQ(curve.Evaluate(2.5f), 7.0f);
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), 7.0f);

  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  const AnimationCurve single({Keyframe(4, 6, 1, 1)});
  EXPECT_EQ(single.Evaluate(0), 6.0f);
  EXPECT_EQ(single.Evaluate(9), 6.0f);
}

// Infinity on either side of a span, the left key's outgoing or the right key's incoming slope,
// holds the left value until the right key's time. Fed into the cubic it would give infinities or
// NaN.
TEST(AnimationCurveTest, AnInfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve curve(
      {Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0), Keyframe(2, 9, inf, 0)});
  EXPECT_EQ(curve.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
  EXPECT_EQ(curve.Evaluate(1.5f), 5.0f);
  EXPECT_EQ(curve.Evaluate(2.0f), 9.0f);
}

TEST(AnimationCurveTest, KeysAreKeptInTimeOrder) {
  AnimationCurve curve;
  curve.SetKeys({Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10)});
  ASSERT_EQ(curve.Length(), 3u);
  EXPECT_EQ(curve.Keys()[0].time, 0.0f);
  EXPECT_EQ(curve.Keys()[1].time, 1.0f);
  EXPECT_EQ(curve.Keys()[2].time, 2.0f);
  // Halfway between 10 and 20 with flat tangents; this fails if the keys were left in the order
  // given.
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 15.0f);

  // AddKey returns the index where the key landed, or -1 when refused. Time 1.5 falls after 0 and
  // 1, so 2; -1 goes in front, so 0; 3 follows the five keys now present, so 5.
  EXPECT_EQ(curve.AddKey(Keyframe(1.5f, 0)), 2);
  EXPECT_EQ(curve.AddKey(Keyframe(-1, 0)), 0);
  EXPECT_EQ(curve.AddKey(Keyframe(3, 0)), 5);
  EXPECT_EQ(curve.AddKey(Keyframe(1, 99)), -1);  // a key already stands at 1
  ASSERT_EQ(curve.Length(), 6u);
  // The refused key left the value at time 1 as it was, not 99.
  EXPECT_EQ(curve.Keys()[2].value, 10.0f);
  EXPECT_EQ(curve.Evaluate(1.5f), 0.0f);

  curve.SetKeys({});
  EXPECT_EQ(curve.Length(), 0u);
}

}  // namespace
}  // namespace Engine
