// The built-in player's choices: which gate of a pair it steers to, which enemies it
// throws at, and the finger's press, hold and lift over the frames.

#include "game/common/autoplay_brain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Zephlor::Common {
namespace {

using Brain = AutoplayBrain;
using Op = Brain::GateOp;

Brain::View Running(int level) {
  Brain::View view;
  view.started = true;
  view.charging = level > 0;
  view.headLevel = level;
  return view;
}

TEST(AutoplayBrainTest, ApplyGateWorksEachOperationAndSurvivesBadValues) {
  EXPECT_EQ(Brain::ApplyGate(10, Op::Plus, 5), 15);
  EXPECT_EQ(Brain::ApplyGate(10, Op::Minus, 15), -5);
  EXPECT_EQ(Brain::ApplyGate(10, Op::Multiply, 3), 30);
  EXPECT_EQ(Brain::ApplyGate(10, Op::Divide, 3), 3);
  EXPECT_EQ(Brain::ApplyGate(10, Op::Divide, 0), 10);
  EXPECT_EQ(Brain::ApplyGate(2000000000, Op::Multiply, 4), 2147483647);
}

struct GatePairCase {
  int level;
  Op leftOp;
  int leftValue;
  Op rightOp;
  int rightValue;
  bool expectLeft;
};

TEST(AutoplayBrainTest, PicksTheGateThatLeavesTheHigherLevel) {
  const GatePairCase cases[] = {
      {10, Op::Plus, 5, Op::Minus, 5, true},
      {10, Op::Minus, 5, Op::Plus, 1, false},
      {10, Op::Plus, 5, Op::Multiply, 2, false},  // 15 against 20
      {2, Op::Plus, 5, Op::Multiply, 2, true},    // 7 against 4: multiplying small loses
      {0, Op::Multiply, 5, Op::Plus, 1, false},
      {30, Op::Divide, 2, Op::Minus, 20, true},     // 15 against 10
      {30, Op::Divide, 3, Op::Minus, 5, false},     // 10 against 25
      {12, Op::Divide, 0, Op::Divide, 2, true},     // a zero divisor changes nothing
      {-4, Op::Multiply, 3, Op::Divide, 2, false},  // -12 against -2
  };
  for (const GatePairCase& c : cases) {
    Brain::View view = Running(c.level);
    view.runnerX = 0.3f;
    view.gates = {{-1.5f, 10, c.leftOp, c.leftValue}, {1.5f, 10.2f, c.rightOp, c.rightValue}};
    const auto gate = Brain::BetterGate(view);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->x, c.expectLeft ? -1.5f : 1.5f)
        << "level " << c.level << ", left op " << static_cast<int>(c.leftOp) << " " << c.leftValue
        << ", right op " << static_cast<int>(c.rightOp) << " " << c.rightValue;
    Brain brain;
    EXPECT_EQ(brain.Decide(view).steerX, gate->x);
  }
}

TEST(AutoplayBrainTest, OnlyTheNearestRowAheadCountsAndTiesGoToTheNearerGate) {
  Brain::View view = Running(10);
  view.runnerZ = 5;
  view.runnerX = 1;
  view.gates = {
      {-2, 3, Op::Multiply, 9},   // behind the runner
      {-2, 9, Op::Plus, 2},       // the row ahead
      {2, 9, Op::Plus, 2},        // same level as its neighbour, nearer the runner
      {-2, 15, Op::Multiply, 5},  // the row after
  };
  const auto gate = Brain::BetterGate(view);
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->x, 2);
  EXPECT_EQ(gate->z, 9);

  view.gates = {{0, 4, Op::Plus, 1}, {0, 5 + Brain::LOOK_AHEAD + 1, Op::Plus, 1}};
  EXPECT_FALSE(Brain::BetterGate(view));
}

TEST(AutoplayBrainTest, ThrowsOnlyAtEnemiesItCanBeatInRangeAndLane) {
  struct Case {
    int head;
    Brain::Enemy enemy;
    bool expectThrow;
  };
  const Case cases[] = {
      {10, {0, 6, 10}, true},   // equal level wins
      {10, {0, 6, 11}, false},  // stronger
      {10, {0, 6, 3}, true},
      {10, {0, Brain::THROW_RANGE + 1, 3}, false},         // out of range
      {10, {Brain::THROW_ALIGN + 0.1f, 6, 3}, false},  // off the head's line
      {10, {Brain::THROW_ALIGN - 0.1f, 6, 3}, true},
      {10, {0, -1, 3}, false},                             // behind
      {0, {0, 6, 0}, false},                               // no head held
  };
  for (const Case& c : cases) {
    Brain::View view = Running(c.head);
    view.enemies = {c.enemy};
    EXPECT_EQ(Brain::ThrowTarget(view).has_value(), c.expectThrow)
        << "head " << c.head << " enemy level " << c.enemy.level << " at " << c.enemy.x << ","
        << c.enemy.z;
    Brain brain;
    EXPECT_EQ(brain.Decide(view).hold, !c.expectThrow);
  }
}

TEST(AutoplayBrainTest, PressesToStartLiftsForOneFrameToThrowThenPressesAgain) {
  Brain brain;
  Brain::View view;
  const auto start = brain.Decide(view);
  EXPECT_TRUE(start.hold);
  EXPECT_EQ(start.steerX, 0);

  view = Running(20);
  EXPECT_TRUE(brain.Decide(view).hold);
  view.enemies = {{0, 5, 12}};
  EXPECT_FALSE(brain.Decide(view).hold);
  // The enemy is still there in the next frame: the new head is charged first.
  EXPECT_TRUE(brain.Decide(view).hold);
}

TEST(AutoplayBrainTest, PressesAgainWhenAPressFoundNoHeadToCharge) {
  // A new head is still growing when the finger comes back, so that press charges
  // nothing; the player lifts and presses again until the charge starts.
  Brain brain;
  Brain::View view = Running(0);
  view.charging = false;
  brain.Decide(Brain::View{});
  const auto lift = brain.Decide(view);
  EXPECT_FALSE(lift.hold);
  EXPECT_FALSE(lift.throwing);
  EXPECT_TRUE(brain.Decide(view).hold);
  EXPECT_FALSE(brain.Decide(view).hold);
  view.charging = true;
  view.headLevel = 5;
  EXPECT_TRUE(brain.Decide(view).hold);
  EXPECT_TRUE(brain.Decide(view).hold);
}

TEST(AutoplayBrainTest, SteersAroundStrongerEnemiesAndObstacles) {
  Brain::View view = Running(5);
  view.enemies = {{0, 6, 50}};
  Brain brain;
  const float x = brain.Decide(view).steerX;
  EXPECT_GE(std::abs(x), Brain::LANE_HALF_WIDTH);
  EXPECT_LE(std::abs(x), view.trackHalfWidth);

  view.enemies.clear();
  view.obstacles = {{0, 6, 0.5f}};
  EXPECT_GT(std::abs(brain.Decide(view).steerX), 0.5f);

  // A beatable enemy is steered to, and a gate row before it comes first.
  view = Running(20);
  view.enemies = {{2, 15, 10}};
  EXPECT_EQ(brain.Decide(view).steerX, 2);
  view.gates = {{-1.5f, 8, Op::Plus, 5}, {1.5f, 8, Op::Minus, 5}};
  EXPECT_EQ(brain.Decide(view).steerX, -1.5f);
}

}  // namespace
}  // namespace Zephlor::Common
