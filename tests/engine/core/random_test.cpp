#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace Engine {
namespace {

// Every test starts from a known seed so that tests do not depend on each other's draws.
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::InitState(1); }
};

// Worked out from the published PCG32 reference (increment 1442695040888963407). A
// change of generator or of the range mapping breaks this on purpose: seeded runs and
// recorded replays depend on these exact numbers.
TEST_F(RandomTest, SeedOneGivesTheKnownSequence) {
  EXPECT_EQ(Random::State(), 0x725ae23ed14fec5fULL);
  std::vector<int> ints;
  for (int i = 0; i < 10; ++i)
    ints.push_back(Random::Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{99, 46, 8, 95, 14, 8, 49, 10, 19, 60}));
  const float values[] = {0x1.b4c912p-4f, 0x1.5c0ee6p-1f, 0x1.4d423ap-1f, 0x1.87f782p-1f};
  for (float expected : values)
    EXPECT_EQ(Random::Value(), expected);

  Random::InitState(12345);
  std::vector<int> other;
  for (int i = 0; i < 6; ++i)
    other.push_back(Random::Range(-1000, 1000));
  EXPECT_EQ(other, (std::vector<int>{-361, -397, -817, -653, 468, 550}));
}

TEST_F(RandomTest, SeedAndSavedStateReplayTheSequence) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(static_cast<float>(Random::Range(-50, 50)));
      out.push_back(Random::Range(-2.0f, 3.0f));
    }
    return out;
  };
  Random::InitState(777);
  const std::vector<float> first = draw();
  Random::InitState(777);
  EXPECT_EQ(draw(), first);
  Random::InitState(778);
  EXPECT_NE(draw(), first);

  const std::uint64_t saved = Random::State();
  const std::vector<float> afterSave = draw();
  draw();
  Random::SetState(saved);
  EXPECT_EQ(draw(), afterSave);
}

TEST_F(RandomTest, IntRangeExcludesTheUpperBound) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {
      {0, 1}, {0, 2}, {-3, 3}, {10, 17}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min));  // every value comes up
  }

  // The widest range does not overflow.
  for (int i = 0; i < 1000; ++i)
    ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);

  // An empty or reversed range gives its minimum and draws nothing.
  const std::uint64_t before = Random::State();
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, -5), 5);
  EXPECT_EQ(Random::State(), before);
}

TEST_F(RandomTest, IntRangeHasNoModuloBias) {
  // A span of 3 * 2^30: a plain remainder of a 32-bit draw would land in the lowest
  // third of the range half of the time instead of a third.
  const int min = INT_MIN;
  const int max = static_cast<int>(INT_MIN + 3LL * (1 << 30));
  const int lowThirdEnd = INT_MIN + (1 << 30);
  constexpr int SAMPLES = 30000;
  int low = 0;
  for (int i = 0; i < SAMPLES; ++i) {
    const int v = Random::Range(min, max);
    ASSERT_LT(v, max);
    if (v < lowThirdEnd) ++low;
  }
  const double share = static_cast<double>(low) / SAMPLES;
  EXPECT_NEAR(share, 1.0 / 3.0, 0.02);
}

TEST_F(RandomTest, FloatRangeReachesBothEnds) {
  // PCG32 outputs from the state before each step: state 0 gives output 0, and this
  // state (rotation 0, every xorshifted bit set) gives 0xffffffff.
  constexpr std::uint64_t ALL_ONES_OUTPUT = 0x07fffe0000000000ULL;
  Random::SetState(0);
  EXPECT_EQ(Random::Value(), 0.0f);
  Random::SetState(ALL_ONES_OUTPUT);
  EXPECT_EQ(Random::Value(), 1.0f);
  Random::SetState(0);
  EXPECT_EQ(Random::Range(-2.5f, 7.25f), -2.5f);
  Random::SetState(ALL_ONES_OUTPUT);
  EXPECT_EQ(Random::Range(-2.5f, 7.25f), 7.25f);

  Random::InitState(99);
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(-2.5f, 7.25f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 7.25f);
    const float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    const float same = Random::Range(0.3f, 0.3f);
    ASSERT_EQ(same, 0.3f);
    const float reversed = Random::Range(4.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 4.0f);
  }
}

}  // namespace
}  // namespace Engine
