/*
 * Checks the easing curves as plain functions, through lookup by type, in two kinds of two-curve
 * blend, and as keys sampled into an animation curve. One table of expected values at t = 0, 0.5
 * and 1 drives both the direct calls and the lookups, and later tests compare blends and sampled
 * keys with the functions it has covered. Tests of unknown types and null curves share a fixture
 * that collects logged errors, so they can count messages as well as check results.
 */
#include "framework/util/ease_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace Quillfen::Util {
namespace {

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::WeightedMode;

constexpr double PI = std::numbers::pi;

// The expected values are double, so the closed forms are not rounded to float before the
// tolerance is applied.
struct CurveCase {
  EaseType type;
  EaseUtil::EaseFunction function;
  double at0, atHalf, at1;
};

// Values from the closed forms of the curves, not from the implementation.
const CurveCase CURVES[] = {
    {EaseType::Linear, &EaseUtil::Linear, 0, 0.5, 1},
    {EaseType::SineIn, &EaseUtil::SineIn, 0, 1 - std::cos(PI / 4), 1},
    {EaseType::SineOut, &EaseUtil::SineOut, 0, std::sin(PI / 4), 1},
    {EaseType::QuadIn, &EaseUtil::QuadIn, 0, 0.25, 1},
    {EaseType::QuadOut, &EaseUtil::QuadOut, 0, 0.75, 1},
    {EaseType::CubicIn, &EaseUtil::CubicIn, 0, 0.125, 1},
    {EaseType::CubicOut, &EaseUtil::CubicOut, 0, 0.875, 1},
    {EaseType::QuartIn, &EaseUtil::QuartIn, 0, 0.0625, 1},
    {EaseType::QuartOut, &EaseUtil::QuartOut, 0, 0.9375, 1},
    {EaseType::QuintIn, &EaseUtil::QuintIn, 0, 0.03125, 1},
    {EaseType::QuintOut, &EaseUtil::QuintOut, 0, 0.96875, 1},
    {EaseType::ExpoIn, &EaseUtil::ExpoIn, 0.0009765625, 0.03125, 1},
    {EaseType::ExpoOut, &EaseUtil::ExpoOut, 0, 0.96875, 0.9990234375},
    {EaseType::CircIn, &EaseUtil::CircIn, 0, 1 - std::sqrt(0.75), 1},
    {EaseType::CircOut, &EaseUtil::CircOut, 0, std::sqrt(0.75), 1},
    {EaseType::BackIn, &EaseUtil::BackIn, 0, 0.25 * (2.70158 * 0.5 - 1.70158), 1},
    {EaseType::BackOut, &EaseUtil::BackOut, 0, 0.25 * (2.70158 * -0.5 + 1.70158) + 1, 1},
    // sin(7π + π/6) at 0, sin(4π - π/6) halfway; sin(2π + 5π/6) and sin(6π + π/6) for Out.
    {EaseType::ElasticIn, &EaseUtil::ElasticIn, -0.00048828125, -0.015625, 1},
    {EaseType::ElasticOut, &EaseUtil::ElasticOut, 0, 1.015625, 1.00048828125},
    {EaseType::BounceIn, &EaseUtil::BounceIn, -3e-7, 0.234375, 1},
    {EaseType::BounceOut, &EaseUtil::BounceOut, 0, 0.765625, 1.0000003},
};

// The size check makes a new ease type fail here until it has a row of its own.
TEST(EaseUtilTest, CurvesMatchTheirClosedFormsDirectlyAndThroughTheTable) {
  ASSERT_EQ(std::size(CURVES), EASE_TYPE_COUNT);
  for (const CurveCase& c : CURVES) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const struct {
      float t;
      double expected;
    } points[] = {{0.0f, c.at0}, {0.5f, c.atHalf}, {1.0f, c.at1}};
    for (const auto& p : points) {
      SCOPED_TRACE(p.t);
      EXPECT_NEAR(c.function(p.t), p.expected, 1e-6);
      // Equality is exact because both paths should end in the same function. All three points are
      // needed to catch a mixed-up lookup: ExpoIn and QuintIn both give 0.03125 at 0.5 and differ
      // at 0, while ExpoOut and QuintOut share 0.96875 and differ at 1.
      EXPECT_EQ(EaseUtil::Interpolate(c.type, p.t), c.function(p.t));
    }
  }
}

TEST(EaseUtilTest, EndValuesAreNotSpecialCasedAndBounceKeepsItsSixDigitConstants) {
  // 0.0009765625 is 2^-10 and 0.9990234375 is 1 - 2^-10. Both are exact in a float, so plain
  // equality works.
  EXPECT_EQ(EaseUtil::ExpoIn(0), 0.0009765625f);
  EXPECT_EQ(EaseUtil::ExpoOut(1), 0.9990234375f);
  EXPECT_EQ(EaseUtil::ElasticIn(1), 1.0f);
  EXPECT_EQ(EaseUtil::ElasticOut(0), 0.0f);
  EXPECT_NEAR(EaseUtil::ElasticIn(0), -0.000488f, 1e-6f);
  EXPECT_NEAR(EaseUtil::ElasticOut(1), 1.000488f, 1e-6f);
  // The six-digit bounce constants overshoot 1 slightly; exact fractions would land on 1.
  EXPECT_GT(EaseUtil::BounceOut(1), 1.0f);
  // Floats just above 1 are about 1.19e-7 apart, so this tolerance admits just the two neighbours
  // of 1.0000003, two and three steps above 1.
  EXPECT_NEAR(EaseUtil::BounceOut(1), 1.0000003, 1.5e-7);
  // The mirror image of the overshoot at the other end: 1 - 1.0000003 is about -3e-7.
  EXPECT_LT(EaseUtil::BounceIn(0), 0.0f);
  // 0.363636 lies below 1 / 2.75, so this point already belongs to the second bounce.
  EXPECT_NEAR(EaseUtil::BounceOut(0.363636f), 7.5625 * 0.181819 * 0.181819 + 0.75, 5e-7);
}

// Outside 0 to 1 the formulas simply run on: QuadOut(2) is 1 - (1 - 2)^2 = 0 and ExpoIn(2) is
// 2^(20 - 10) = 1024.
TEST(EaseUtilTest, TIsNotClamped) {
  EXPECT_FLOAT_EQ(EaseUtil::Linear(-0.5f), -0.5f);
  EXPECT_FLOAT_EQ(EaseUtil::QuadIn(2), 4.0f);
  EXPECT_FLOAT_EQ(EaseUtil::QuadOut(2), 0.0f);
  EXPECT_FLOAT_EQ(EaseUtil::CubicIn(-1), -1.0f);
  EXPECT_FLOAT_EQ(EaseUtil::ExpoIn(2), 1024.0f);
  // The root is taken of 1 - (3 - 1)^2 = -3, which has no real value.
  EXPECT_TRUE(std::isnan(EaseUtil::CircOut(3)));
}

TEST(EaseUtilTest, PowerCurvesAreRoundedOnceFromDoublePrecision) {
  // Repeated single-precision products round at every step and miss for about a third of these.
  for (int i = 1; i < 1000; ++i) {
    // The quotient is rounded to float first, so the curve and the reference start from the same
    // number. Computing the reference from i / 1000 in higher precision would test a slightly
    // different t.
    const float t = static_cast<float>(i) / 1000.0f;
    // The reference multiplies in long double, which is at least as precise as double, and is cut
    // to float once, at the end.
    const long double x = t;
    SCOPED_TRACE(t);
    EXPECT_EQ(EaseUtil::CubicIn(t), static_cast<float>(x * x * x));
    EXPECT_EQ(EaseUtil::QuartIn(t), static_cast<float>(x * x * x * x));
    EXPECT_EQ(EaseUtil::QuintIn(t), static_cast<float>(x * x * x * x * x));
  }
}

TEST(EaseUtilTest, DoublePrecisionStepsKeepSmallResultsAccurate) {
  // 1 - cos and 1 - 2^x cancel near 0: rounded to single before the subtraction, the results
  // would be multiples of 2^-24, wrong from the fourth digit (ExpoOut) or the second (SineIn).
  const struct {
    EaseUtil::EaseFunction function;
    float t;
    // Computed from the float t widened to double, since 0.001f is not exactly 0.001 and the
    // difference would show in the ratio.
    double expected;
  } cases[] = {
      {&EaseUtil::SineIn, 0.001f, 1 - std::cos(static_cast<double>(0.001f) * PI / 2)},
      {&EaseUtil::ExpoOut, 0.00001f, 1 - std::exp2(-10 * static_cast<double>(0.00001f))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    // The ratio measures relative error. SineIn(0.001) is only about 1.23e-6, so an absolute
    // tolerance of 1e-6 would accept a result that is mostly wrong.
    EXPECT_NEAR(c.function(c.t) / c.expected, 1.0, 1e-6);
  }
}

// Each half stretches its part of t to 0 to 1 and fills half the height. For t = 0.75 the second
// curve is asked for 2 * 0.75 - 1 = 0.5, and 0.5 * 0.125 + 0.5 gives 0.5625.
TEST(EaseUtilTest, TwoHalvesBlend) {
  struct Case {
    float t, expected;
  };
  // QuadIn on the first half, CubicIn on the second: swapped halves give other values.
  const Case cases[] = {
      {0.0f, 0.0f},      // first curve at 0
      {0.25f, 0.125f},   // 0.5 * QuadIn(0.5)
      {0.5f, 0.5f},      // second curve at 0
      {0.75f, 0.5625f},  // 0.5 * CubicIn(0.5) + 0.5
      {1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(EaseUtil::Interpolate(EaseType::QuadIn, EaseType::CubicIn, c.t), c.expected);
  }
  // Both sides of the join agree here: 0.5 * QuadIn(1) and 0.5 * QuadOut(0) + 0.5 are each 0.5.
  EXPECT_FLOAT_EQ(EaseUtil::Interpolate(EaseType::QuadIn, EaseType::QuadOut, 0.5f), 0.5f);
}

// The first curve gets t / p and is scaled by p; the second gets (t - p) / (1 - p), is scaled by 1
// - p and raised by p. For t = 0.7 and p = 0.4 that is 0.3 / 0.6 = 0.5, then 0.6 * 0.25 + 0.4 =
// 0.55. A t equal to p belongs to the second curve.
TEST(EaseUtilTest, SplitBlend) {
  struct Case {
    float t, p, expected;
  };
  // CubicIn up to p, QuadIn after it.
  const Case cases[] = {
      {0.2f, 0.4f, 0.05f},   // 0.4 * CubicIn(0.5)
      {0.4f, 0.4f, 0.4f},    // second curve at 0
      {0.7f, 0.4f, 0.55f},   // 0.6 * QuadIn(0.5) + 0.4
      {1.0f, 0.4f, 1.0f},    // 0.6 * QuadIn(1) + 0.4
      {0.5f, 0.0f, 0.25f},   // p = 0: all of the second curve
      {0.5f, 1.0f, 0.125f},  // p = 1: all of the first curve
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " split at " << c.p);
    EXPECT_NEAR(EaseUtil::Interpolate(EaseType::CubicIn, EaseType::QuadIn, c.t, c.p), c.expected,
                1e-6f);
  }
  // At t = p = 1 the second curve is asked for 0 / 0.
  EXPECT_TRUE(std::isnan(EaseUtil::Interpolate(EaseType::CubicIn, EaseType::QuadIn, 1, 1)));
}

// 21 is the first value after the valid 0 - 20, so it catches a bound that is off by one; 255 lies
// far beyond.
constexpr auto BAD_TYPE = static_cast<EaseType>(21);
constexpr auto WORST_TYPE = static_cast<EaseType>(255);

// Records the errors logged while a test runs.
class EaseUtilErrorTest : public testing::Test {
 protected:
  // The echo is turned off so that the errors these tests provoke do not fill stderr. The old
  // setting is kept for TearDown to put back.
  void SetUp() override {
    _echo = Engine::Debug::EchoToStderr();
    Engine::Debug::SetEchoToStderr(false);
    _listener = Engine::Debug::AddListener(
        [this](const std::string& text, const std::string&, Engine::LogType type) {
          if (type == Engine::LogType::Error) errors.push_back(text);
        });
  }
  // The listener holds a pointer to this fixture, so it has to be removed before the fixture is
  // destroyed; a later log would otherwise write into a dead vector.
  void TearDown() override {
    Engine::Debug::RemoveListener(_listener);
    Engine::Debug::SetEchoToStderr(_echo);
  }

  std::vector<std::string> errors;

 private:
  int _listener = 0;
  bool _echo = true;
};

TEST_F(EaseUtilErrorTest, UnknownTypeIsLoggedAndGivesZero) {
  EXPECT_EQ(EaseUtil::Interpolate(BAD_TYPE, 0.5f), 0.0f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "[EaseUtil.Interpolate] EaseType 21 is out of range (0 - 20).");

  EXPECT_EQ(EaseUtil::Interpolate(WORST_TYPE, 1.0f), 0.0f);
  // The blends refuse an unknown type even where t would not reach it.
  EXPECT_EQ(EaseUtil::Interpolate(EaseType::Linear, BAD_TYPE, 0.1f), 0.0f);
  // At t = 0.9 only the second, valid curve would be evaluated, so the error has to come from a
  // check made before the half is chosen.
  EXPECT_EQ(EaseUtil::Interpolate(BAD_TYPE, EaseType::Linear, 0.9f), 0.0f);
  EXPECT_EQ(EaseUtil::Interpolate(EaseType::Linear, WORST_TYPE, 0.1f, 0.5f), 0.0f);
  // Five refused calls give five messages, one each.
  EXPECT_EQ(errors.size(), 5u);
}

// The curve must keep its keys, so the types have to be checked before anything is cleared. Three
// messages for three calls also show that the check runs once per call and not once for each of
// the four keys.
TEST_F(EaseUtilErrorTest, UnknownTypeLeavesTheCurveAlone) {
  const std::vector<Keyframe> before = {Keyframe(0, 3), Keyframe(2, 4)};
  AnimationCurve curve(before);
  EaseUtil::ToAnimationCurve(&curve, BAD_TYPE, 4);
  EaseUtil::ToAnimationCurve(&curve, EaseType::Linear, WORST_TYPE, 4);
  EaseUtil::ToAnimationCurve(&curve, BAD_TYPE, EaseType::Linear, 0.5f, 4);
  EXPECT_EQ(curve.Keys(), before);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[1], "[EaseUtil.ToAnimationCurve] EaseType 255 is out of range (0 - 20).");
}

// Null is accepted without a message, unlike an unknown type. The types passed are valid, so the
// null curve is the one thing that could be reported.
TEST_F(EaseUtilErrorTest, NullCurveIsIgnoredQuietly) {
  EaseUtil::ToAnimationCurve(nullptr, EaseType::Linear, 4);
  EaseUtil::ToAnimationCurve(nullptr, EaseType::Linear, EaseType::QuadIn, 4);
  EaseUtil::ToAnimationCurve(nullptr, EaseType::Linear, EaseType::QuadIn, 0.3f, 4);
  EXPECT_TRUE(errors.empty());
}

std::vector<float> TimesOf(const AnimationCurve& curve) {
  std::vector<float> times;
  for (const Keyframe& key : curve.Keys())
    times.push_back(key.time);
  return times;
}

// Key i sits at i / count, and the last is then moved to 1: with four keys, 0.75 becomes 1 and the
// final gap is twice as wide as the others. Counts of 0 and 1 still give two keys, one at each
// end.
TEST(EaseUtilTest, SamplingSpacesKeysByOneOverCountAndMovesTheLastToOne) {
  struct Case {
    std::uint16_t keyCount;
    std::vector<float> times;
  };
  const Case cases[] = {
      {0, {0.0f, 1.0f}},
      {1, {0.0f, 1.0f}},
      {2, {0.0f, 1.0f}},
      {4, {0.0f, 0.25f, 0.5f, 1.0f}},
      {5, {0.0f, 0.2f, 0.4f, 0.6f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyCount);
    AnimationCurve curve;
    EaseUtil::ToAnimationCurve(&curve, EaseType::QuadIn, c.keyCount);
    EXPECT_EQ(TimesOf(curve), c.times);
    for (const Keyframe& key : curve.Keys()) {
      // The value is taken at the key's stored time, so the moved last key holds the curve at 1,
      // not at its former place.
      EXPECT_EQ(key.value, EaseUtil::QuadIn(key.time));
      EXPECT_EQ(key.inTangent, 0.0f);
      EXPECT_EQ(key.outTangent, 0.0f);
      EXPECT_EQ(key.inWeight, 1.0f / 3.0f);
      EXPECT_EQ(key.outWeight, 1.0f / 3.0f);
      EXPECT_EQ(key.weightedMode, WeightedMode::Both);
    }
  }
  // The largest 16-bit count: an index of the same width must not wrap before the loop ends. Key
  // 65533 is the last one still evenly spaced, and its time must equal one rounded division, which
  // a step added up in float would miss.
  AnimationCurve large;
  EaseUtil::ToAnimationCurve(&large, EaseType::Linear, 65535);
  ASSERT_EQ(large.Length(), 65535u);
  EXPECT_EQ(large.Keys()[65533].time, static_cast<float>(65533.0 / 65535.0));
}

TEST(EaseUtilTest, SamplingReplacesEveryKeyAndPassesTheWeightedModeThrough) {
  // The old keys at -1 and 2 lie outside the sampled range and 0.1 falls between two samples, so
  // any of them left behind would show in the times.
  AnimationCurve curve({Keyframe(-1, 5), Keyframe(0.1f, 7), Keyframe(2, 9)});
  EaseUtil::ToAnimationCurve(&curve, EaseType::BounceOut, 4, WeightedMode::In);
  ASSERT_EQ(TimesOf(curve), (std::vector<float>{0.0f, 0.25f, 0.5f, 1.0f}));
  EXPECT_EQ(curve.Keys().back().value, EaseUtil::BounceOut(1));
  for (const Keyframe& key : curve.Keys())
    EXPECT_EQ(key.weightedMode, WeightedMode::In);
}

TEST(EaseUtilTest, SamplingTheBlends) {
  AnimationCurve halves;
  EaseUtil::ToAnimationCurve(&halves, EaseType::QuadIn, EaseType::CubicIn, 4);
  AnimationCurve split;
  EaseUtil::ToAnimationCurve(&split, EaseType::QuadIn, EaseType::CubicIn, 0.4f, 4,
                             WeightedMode::None);
  ASSERT_EQ(halves.Length(), 4u);
  ASSERT_EQ(split.Length(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // Times depend on the key count alone, so both curves can be checked against the times of one.
    const float t = halves.Keys()[i].time;
    EXPECT_EQ(halves.Keys()[i].value,
              EaseUtil::Interpolate(EaseType::QuadIn, EaseType::CubicIn, t));
    EXPECT_EQ(split.Keys()[i].value,
              EaseUtil::Interpolate(EaseType::QuadIn, EaseType::CubicIn, t, 0.4f));
    EXPECT_EQ(split.Keys()[i].weightedMode, WeightedMode::None);
  }
  EXPECT_FLOAT_EQ(halves.Keys()[1].value, 0.125f);
  EXPECT_NEAR(split.Keys()[2].value, 0.4f + 0.6f / 216.0f, 1e-6f);  // CubicIn(1/6) after p
}

}  // namespace
}  // namespace Quillfen::Util
