/*
 * Pins down the numeric edge behaviour of the MathUtil helpers: rounding direction, clamping,
 * wrapping and saturation, coinciding range ends and division by zero. Several tests walk a table
 * of inputs with expected results and attach the inputs to a failure through SCOPED_TRACE. Integer
 * and real overloads are checked apart because they follow different rules; DivRem, for instance,
 * truncates for integers and floors for reals. The tests share no state, so their order does not
 * matter.
 */
#include "framework/util/math_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace Quillfen::Util {
namespace {

using Engine::Vector3;

TEST(MathUtilTest, ConstantsHaveTheirMathematicalValues) {
  EXPECT_DOUBLE_EQ(MathUtil::PI_HALF, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(MathUtil::TAU, 2 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(MathUtil::PHI, std::numbers::phi);
  EXPECT_DOUBLE_EQ(MathUtil::SQRT2, std::numbers::sqrt2);
}

// A remainder test such as v % 2 == 1 would miss negative odd numbers, since -3 % 2 is -1 in C++;
// the lowest bit of -3 is set in two's complement.
TEST(MathUtilTest, IsOddLooksAtTheLowestBit) {
  EXPECT_TRUE(MathUtil::IsOdd(std::int32_t{-3}));
  EXPECT_FALSE(MathUtil::IsOdd(std::int32_t{-4}));
  EXPECT_TRUE(MathUtil::IsOdd(std::numeric_limits<std::int32_t>::max()));
  EXPECT_FALSE(MathUtil::IsOdd(std::numeric_limits<std::int64_t>::min()));
  EXPECT_TRUE(MathUtil::IsOdd(std::int64_t{-1}));
  EXPECT_TRUE(MathUtil::IsOdd(std::numeric_limits<std::uint32_t>::max()));
  EXPECT_FALSE(MathUtil::IsOdd(std::uint64_t{1} << 63));
  // 2^63 + 1 needs 64 significant bits, so a detour through double would drop the very bit being
  // asked about.
  EXPECT_TRUE(MathUtil::IsOdd((std::uint64_t{1} << 63) + 1));
}

TEST(MathUtilTest, ClampTestsMinFirst) {
  EXPECT_EQ(MathUtil::Clamp(5, 0, 10), 5);
  EXPECT_EQ(MathUtil::Clamp(-1, 0, 10), 0);
  EXPECT_EQ(MathUtil::Clamp(11, 0, 10), 10);
  // With min above max, min wins for any value below it and max for any value above it.
  EXPECT_EQ(MathUtil::Clamp(5, 10, 0), 10);
  EXPECT_EQ(MathUtil::Clamp(std::int64_t{20}, std::int64_t{10}, std::int64_t{0}), 0);
  EXPECT_EQ(MathUtil::Clamp(std::int64_t{1} << 40, std::int64_t{0}, std::int64_t{1} << 35),
            std::int64_t{1} << 35);
  EXPECT_EQ(MathUtil::Clamp(0.5, 1.0, 0.0), 1.0);
  EXPECT_EQ(MathUtil::Clamp(-2.5, -3.0, -1.0), -2.5);
  EXPECT_EQ(MathUtil::Clamp01(-0.1), 0.0);
  EXPECT_EQ(MathUtil::Clamp01(1.5), 1.0);
  EXPECT_EQ(MathUtil::Clamp01(0.25), 0.25);
}

struct IntLerpCase {
  std::int32_t a, b;
  float t;
  std::int32_t expected;
};

TEST(MathUtilTest, IntegerLerpClampsTAndTruncatesTowardZero) {
  // The result is a + (b - a) * t with t held to 0..1, then cast to an integer: 0 to -3 at 0.99 is
  // -2.97 and gives -2.
  const IntLerpCase cases[] = {
      {10, 20, 0.55f, 15},  // 15.5
      {10, 0, 0.55f, 4},    // 4.5
      {-10, 0, 0.55f, -4},  // -4.5 truncates up, not down
      {10, 20, 2.0f, 20},  {10, 20, -1.0f, 10}, {0, 7, 1.0f, 7},
      {-7, 7, 0.5f, 0},    {0, -3, 0.99f, -2},
  };
  for (const IntLerpCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
    // Each case goes through four overloads, 32-bit and 64-bit integers with float and double t,
    // which must agree on values this small.
    EXPECT_EQ(MathUtil::Lerp(c.a, c.b, c.t), c.expected);
    EXPECT_EQ(MathUtil::Lerp(c.a, c.b, static_cast<double>(c.t)), c.expected);
    EXPECT_EQ(MathUtil::Lerp(std::int64_t{c.a}, std::int64_t{c.b}, c.t), c.expected);
    EXPECT_EQ(MathUtil::Lerp(std::int64_t{c.a}, std::int64_t{c.b}, static_cast<double>(c.t)),
              c.expected);
  }
}

TEST(MathUtilTest, IntegerLerpWorksInThePrecisionOfT) {
  // 2^24 + 1 has no single-precision form: the float overload loses the low bit.
  constexpr std::int32_t big = (1 << 24) + 1;
  EXPECT_EQ(MathUtil::Lerp(big, big, 0.0f), 1 << 24);
  EXPECT_EQ(MathUtil::Lerp(big, big + 2, 0.5f), 1 << 24);  // 2^24 + 1 rounds to even
  EXPECT_EQ(MathUtil::Lerp(big, big, 0.0), big);
  // In double the low bit survives: 16777217 + 2 * 0.5 is 16777218.
  EXPECT_EQ(MathUtil::Lerp(big, big + 2, 0.5), big + 1);

  constexpr std::int64_t huge = (std::int64_t{1} << 53) + 1;
  EXPECT_EQ(MathUtil::Lerp(huge, huge, 0.0), std::int64_t{1} << 53);
  // The type of t sets the precision, not the width of the integers: 64-bit ends with a float t
  // still lose the low bit.
  EXPECT_EQ(MathUtil::Lerp(std::int64_t{big}, std::int64_t{big}, 0.0f), std::int64_t{1} << 24);
  EXPECT_EQ(MathUtil::Lerp(std::int64_t{big}, std::int64_t{big}, 0.0), big);
}

// Halfway is -2000000000 - 147483648, which is exactly the smallest 32-bit integer; at t = 1 the
// sum -2294967296 lies below it and is held there.
TEST(MathUtilTest, IntegerLerpDifferenceWrapsInTheIntegerType) {
  // 2e9 - (-2e9) wraps to -294967296, so halfway lands below a instead of at 0.
  EXPECT_EQ(MathUtil::Lerp(-2'000'000'000, 2'000'000'000, 0.5),
            std::numeric_limits<std::int32_t>::min());
  // A wrapped sum outside the integer range saturates rather than reaching an undefined cast.
  EXPECT_EQ(MathUtil::Lerp(-2'000'000'000, 2'000'000'000, 1.0),
            std::numeric_limits<std::int32_t>::min());
  // min - max wraps to 1, and max + 1 is 2^31, just past the range, so the result is held at max.
  EXPECT_EQ(MathUtil::Lerp(std::numeric_limits<std::int32_t>::max(),
                           std::numeric_limits<std::int32_t>::min(), 1.0f),
            std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(MathUtil::Lerp(5, 9, std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathUtilTest, DoubleLerpClampsT) {
  EXPECT_DOUBLE_EQ(MathUtil::Lerp(1.0, 3.0, 0.25), 1.5);
  EXPECT_DOUBLE_EQ(MathUtil::Lerp(1.0, 3.0, 4.0), 3.0);
  EXPECT_DOUBLE_EQ(MathUtil::Lerp(1.0, 3.0, -4.0), 1.0);
  EXPECT_DOUBLE_EQ(MathUtil::Lerp(3.0, 1.0, 0.25), 2.5);
}

TEST(MathUtilTest, RepeatAndPingPong) {
  struct Case {
    double t, length, repeat, pingPong;
  };
  // Repeat wraps into 0 up to but not including length, while PingPong folds back with a period of
  // 2 * length. For -1 over 3, Repeat gives -1 + 3 = 2 and PingPong gives 1; at t = 3 they give 0
  // and 3.
  const Case cases[] = {
      {-1, 3, 2, 1}, {7, 3, 1, 1},        {4.5, 3, 1.5, 1.5},     {3, 3, 0, 3},
      {6, 3, 0, 0},  {-0.5, 2, 1.5, 0.5}, {10.25, 4, 2.25, 2.25}, {0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " over " << c.length);
    EXPECT_DOUBLE_EQ(MathUtil::Repeat(c.t, c.length), c.repeat);
    EXPECT_DOUBLE_EQ(MathUtil::PingPong(c.t, c.length), c.pingPong);
  }
}

TEST(MathUtilTest, IntegerRepeatPicksWrapOrMirror) {
  EXPECT_EQ(MathUtil::Repeat(-1, 3, false), 2);
  EXPECT_EQ(MathUtil::Repeat(7, 3, true), 1);
  EXPECT_EQ(MathUtil::Repeat(7, 3, false), 1);
  // The mirror folds 5 back from 3 to 1, where wrapping would give 2; 7 is 1 either way because it
  // has passed a full period of 6.
  EXPECT_EQ(MathUtil::Repeat(5, 3, true), 1);
  EXPECT_EQ(MathUtil::Repeat(-4, 3, true), 2);
  EXPECT_EQ(MathUtil::Repeat(std::int64_t{5'000'000'001}, std::int64_t{1'000'000'000}, false),
            std::int64_t{1});
  EXPECT_EQ(MathUtil::Repeat(std::int64_t{-1}, std::int64_t{3}, true), std::int64_t{1});
  // A zero length gives not-a-number in double, which comes back as 0.
  EXPECT_EQ(MathUtil::Repeat(4, 0, false), 0);
}

template <typename T>
struct DivRemCase {
  T a, b, quotient, remainder;
};

template <typename T>
void ExpectDivRem(const DivRemCase<T>& c) {
  SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
  // The start value is none of the expected remainders, so a DivRem that leaves its output
  // unwritten fails the second check.
  T remainder = 123;
  EXPECT_EQ(MathUtil::DivRem(c.a, c.b, remainder), c.quotient);
  EXPECT_EQ(remainder, c.remainder);
}

TEST(MathUtilTest, IntegerDivRemTruncatesAndTheRemainderFollowsTheDividend) {
  constexpr std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
  // Quotient times divisor plus remainder gives back the dividend: -3 * 2 + -1 = -7. A zero
  // divisor yields quotient 0 and the dividend as remainder, and min / -1, whose true quotient
  // does not fit the type, yields min and 0; the built-in operators are undefined for both.
  const DivRemCase<std::int32_t> cases32[] = {
      {-7, 2, -3, -1}, {7, -2, -3, 1}, {7, 2, 3, 1}, {-7, -2, 3, -1},
      {5, 0, 0, 5},    {-5, 0, 0, -5}, {0, 3, 0, 0}, {min32, -1, min32, 0},
  };
  for (const auto& c : cases32)
    ExpectDivRem(c);
  const DivRemCase<std::int64_t> cases64[] = {
      {-7, 2, -3, -1},
      {std::int64_t{1} << 40, 3, 366503875925, 1},
      {5, 0, 0, 5},
      {min64, -1, min64, 0},
  };
  for (const auto& c : cases64)
    ExpectDivRem(c);
  const DivRemCase<std::uint32_t> casesU32[] = {
      {7, 2, 3, 1}, {5, 0, 0, 5}, {0xFFFFFFFFu, 16, 0x0FFFFFFFu, 15}};
  for (const auto& c : casesU32)
    ExpectDivRem(c);
  const DivRemCase<std::uint64_t> casesU64[] = {
      {7, 2, 3, 1}, {5, 0, 0, 5}, {~std::uint64_t{0}, 2, ~std::uint64_t{0} >> 1, 1}};
  for (const auto& c : casesU64)
    ExpectDivRem(c);
}

TEST(MathUtilTest, RealDivRemFloorsAndTheRemainderFollowsTheDivisor) {
  // -7 / 2 is -3.5 and floors to -4, leaving -7 + 8 = 1, where the integer overloads give -3 and
  // -1.
  const DivRemCase<float> floats[] = {
      {-7, 2, -4, 1}, {7, -2, -4, -1}, {7, 2, 3, 1}, {-7, -2, 3, -1}, {7.5f, 2, 3, 1.5f},
  };
  for (const auto& c : floats)
    ExpectDivRem(c);
  const DivRemCase<double> doubles[] = {
      {-7, 2, -4, 1},
      {7, -2, -4, -1},
      {-0.5, 0.25, -2, 0},
      {-1, 3, -1, 2},
  };
  for (const auto& c : doubles)
    ExpectDivRem(c);

  float remainder = 0;
  // Unlike the integer overloads, a zero divisor follows floating-point rules here: the quotient
  // is infinite and the remainder not a number.
  EXPECT_TRUE(std::isinf(MathUtil::DivRem(5.0f, 0.0f, remainder)));
  EXPECT_TRUE(std::isnan(remainder));
}

TEST(MathUtilTest, SqrDistance) {
  EXPECT_FLOAT_EQ(MathUtil::SqrDistance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 25.0f);
  EXPECT_FLOAT_EQ(MathUtil::SqrDistance(Vector3(-1, -1, -1), Vector3(1, 1, 1)), 12.0f);
  EXPECT_FLOAT_EQ(MathUtil::SqrDistance(Vector3(2, 2, 2), Vector3(2, 2, 2)), 0.0f);
}

TEST(MathUtilTest, BezierBlendsThreePointsAndExtrapolates) {
  const Vector3 start(0, 0, 0), middle(4, 8, -2), end(8, 0, 4);
  struct Case {
    float factor;
    Vector3 expected;
  };
  // The weights are (1 - f)^2, 2(1 - f)f and f^2 and add up to 1: 0.5625, 0.375 and 0.0625 at f =
  // 0.25. The factor is not clamped, so 2 runs on past the end point.
  const Case cases[] = {
      {0.0f, start},
      {1.0f, end},
      {0.5f, start * 0.25f + middle * 0.5f + end * 0.25f},
      {0.25f, start * 0.5625f + middle * 0.375f + end * 0.0625f},
      {2.0f, start * 1.0f + middle * -4.0f + end * 4.0f},  // (1 - f)^2 = 1, 2(1 - f)f = -4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    const Vector3 p = MathUtil::Calc_Bezier(start, middle, end, c.factor);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.z, c.expected.z);
  }
}

TEST(MathUtilTest, PercentBetweenAAndB) {
  struct Case {
    float a, b, factor, expected;
  };
  // The share is (factor - a) / (b - a) held to 0..1, which also serves a range running downwards:
  // (2.5 - 10) / (0 - 10) = 0.75. With a equal to b there is nothing to divide by, so factors
  // below a give 0 and the rest give 1.
  const Case cases[] = {
      {0, 10, 2.5f, 0.25f},
      {0, 10, 15, 1},
      {0, 10, -5, 0},
      {10, 0, 2.5f, 0.75f},
      {10, 0, 12, 0},
      {10, 0, -1, 1},
      {5, 5, 4, 0},
      {5, 5, 5, 1},
      {5, 5, 6, 1},
      {-4, 4, 0, 0.5f},
      // Ends closer than a millionth of their size count as one point: a step at a.
      {1000, 1000.0001f, 1000, 1},
      {1000, 1000.0001f, 999.99994f, 0},
      // Far enough apart to divide.
      {1000, 1000.01f, 1000.005f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b << " at " << c.factor);
    EXPECT_NEAR(MathUtil::Calc_Percent_Between_A_and_B(c.a, c.b, c.factor), c.expected, 1e-3f);
  }
}

TEST(MathUtilTest, LerpPercentMapsOneRangeOntoAnotherHeldAtTheEnds) {
  EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(0, 10, 2.5f, 100, 200), 125.0f);
  EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(0, 10, -3, 100, 200), 100.0f);
  EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(0, 10, 30, 100, 200), 200.0f);
  EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(10, 0, 2.5f, 100, 200), 175.0f);
  EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(0, 10, 2.5f, 200, 100), 175.0f);
  // A source range of one point turns the mapping into a step: below it the target start, from it
  // on the target end.
  EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(3, 3, 2, 100, 200), 100.0f);
  EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(3, 3, 3, 100, 200), 200.0f);
}

}  // namespace
}  // namespace Quillfen::Util
