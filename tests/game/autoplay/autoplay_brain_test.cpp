// The built-in player's choices: which gate of a pair it steers to, which enemies it
// throws at, and the finger's press, hold and lift over the frames.

#include "game/autoplay/autoplay_brain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Zephlor::Autoplay {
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
      {12, Op::Divide, 0, Op::Divide, 2, false},    // a zero divisor empties the head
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
      {10, {0, Brain::THROW_RANGE + 1, 3}, false},     // out of range
      {10, {Brain::THROW_ALIGN + 0.1f, 6, 3}, false},  // off the head's line
      {10, {Brain::THROW_ALIGN - 0.1f, 6, 3}, true},
      {10, {0, -1, 3}, false},  // behind
      {0, {0, 6, 0}, false},    // no head held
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

TEST(AutoplayBrainTest, LiftsAtTheArmedEndRowOnlyWhereTheRunnerThrowsNothingThereItself) {
  // The base type's runner throws its head into the row by itself, and a body shot
  // would ride into it; the others break blocks only with a head lifted there.
  using Mechanic = Brain::Mechanic;
  const struct {
    Mechanic mechanic;
    bool atEndLevel, charging;
    bool expectThrow;
  } cases[] = {
      {Mechanic::C_Limit, true, true, true},       {Mechanic::A_Speed, true, true, true},
      {Mechanic::B_Base, true, true, false},       {Mechanic::D_BodyShoot, true, true, false},
      {Mechanic::C_Limit, false, true, false},     {Mechanic::C_Limit, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mechanic));
    Brain::View view = Running(40);
    view.mechanic = c.mechanic;
    view.atEndLevel = c.atEndLevel;
    view.charging = c.charging;
    Brain brain;
    brain.Decide(Brain::View{});  // the first touch
    const auto d = brain.Decide(view);
    EXPECT_EQ(d.throwing, c.expectThrow);
    if (c.charging) {
      EXPECT_EQ(d.hold, !c.expectThrow);
    }
  }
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
}  // namespace Zephlor::Autoplay

namespace Zephlor::Autoplay {
namespace {

using Brain = AutoplayBrain;
using Op = Brain::GateOp;
using Mech = Brain::Mechanic;

Brain::View Limited(int limit, int head) {
  Brain::View view;
  view.started = true;
  view.charging = true;
  view.mechanic = Mech::C_Limit;
  view.limitLevel = limit;
  view.headLevel = head;
  return view;
}

TEST(AutoplayBrainPathTest, AThrownHeadIsChangedByGatesAndStoppedByWhatStandsInItsLine) {
  // Gates of the pair stand at x -2 and 2 at z 10; the enemy stands at z 20.
  struct Case {
    const char* what;
    Mech mechanic;
    float x;
    std::vector<Brain::Obstacle> obstacles;
    std::vector<Brain::Bridge> bridges;
    std::vector<Brain::Enemy> others;
    std::optional<int> expect;
  };
  const Brain::Obstacle bar{0, 15, 4, Brain::ObstacleKind::Bar, 0};
  const Brain::Obstacle hurdle{0, 15, 4, Brain::ObstacleKind::Hurdle, 10};
  const Case cases[] = {
      {"left gate", Mech::C_Limit, -1.5f, {}, {}, {}, 60},
      {"right gate", Mech::C_Limit, 1.5f, {}, {}, {}, 40},
      {"the base type's gates ignore thrown heads", Mech::B_Base, -1.5f, {}, {}, {}, 30},
      {"a bar knocks it out", Mech::C_Limit, -1.5f, {bar}, {}, {}, std::nullopt},
      {"a hurdle knocks it out", Mech::A_Speed, -1.5f, {hurdle}, {}, {}, std::nullopt},
      {"a narrow bar beside its line", Mech::C_Limit, -1.5f, {{2, 15, 0.5f}}, {}, {}, 60},
      {"it falls into a bridge's gap", Mech::C_Limit, 1.5f, {}, {{0, 15, 5}}, {}, std::nullopt},
      {"an enemy in its line meets it first",
       Mech::C_Limit,
       1.5f,
       {},
       {},
       {{1.8f, 15, 1}},
       std::nullopt},
      {"an enemy in another line", Mech::C_Limit, 1.5f, {}, {}, {{-1.5f, 15, 1}}, 40},
  };
  for (const Case& c : cases) {
    Brain::View view = Limited(30, 30);
    view.mechanic = c.mechanic;
    view.gates = {{-2, 10, Op::Multiply, 2}, {2, 10, Op::Plus, 10}};
    view.obstacles = c.obstacles;
    view.bridges = c.bridges;
    view.enemies = c.others;
    EXPECT_EQ(Brain::ThrownLevelAt(view, c.x, 20, 30), c.expect) << c.what;
  }
}

TEST(AutoplayBrainPathTest, SteersToTheEnemyThatOnlyAGateMakesBeatableAndThrowsBeforeTheGate) {
  // A limit of 30 cannot beat 50, but 30 through the +30 gate can.
  Brain::View view = Limited(30, 30);
  view.gates = {{-2, 15, Op::Plus, 40}, {2, 15, Op::Plus, 30}};
  view.enemies = {{1.5f, 30, 50}, {-1.5f, 60, 90}};
  view.runnerZ = 6;
  Brain brain;
  EXPECT_EQ(brain.Decide(view).steerX, 1.5f);
  view.runnerX = 1.5f;
  view.runnerZ = 8;
  const auto lift = brain.Decide(view);
  EXPECT_TRUE(lift.throwing);
  EXPECT_FALSE(lift.hold);
  // Past the gate the same head is too weak for it.
  Brain after;
  view.runnerZ = 16;
  view.gates.clear();
  EXPECT_FALSE(after.Decide(view).throwing);
}

TEST(AutoplayBrainPathTest, KeepsTheHeadForABridgeUnlessANewOneGrowsInTime) {
  struct Case {
    const char* what;
    Mech mechanic;
    int limit, basic, head;
    float chargePerSecond;
    float bridgeZ;  // the runner stands at z 0 and runs 5 units a second
    bool expectThrow;
  };
  const Case cases[] = {
      {"a new head charges to 30 well before the bridge", Mech::C_Limit, 60, 0, 60, 0, 20, true},
      {"too close for a new head", Mech::C_Limit, 60, 0, 60, 0, 2.5f, false},
      {"only the held head is big enough", Mech::C_Limit, 10, 0, 40, 0, 20, false},
      {"the enemy's reward lets a new head grow big enough", Mech::C_Limit, 20, 0, 40, 0, 20, true},
      {"no head crosses: knocking enemies down may raise the limit", Mech::C_Limit, 20, 0, 20, 0,
       20, true},
      {"base type: the new head has the base level", Mech::B_Base, 0, 40, 40, 0, 5, true},
      {"speed type: a new head grows too slowly", Mech::A_Speed, 0, 0, 40, 2.5f, 20, false},
      {"speed type: a new head grows fast enough", Mech::A_Speed, 0, 0, 40, 25, 20, true},
      {"speed type: the enemy's reward speeds the new head up", Mech::A_Speed, 0, 0, 40, 2.5f, 60,
       true},
  };
  for (const Case& c : cases) {
    Brain::View view = Limited(c.limit, c.head);
    view.mechanic = c.mechanic;
    view.basicLevel = c.basic;
    view.chargePerSecond = c.chargePerSecond;
    view.enemies = {{0, 1.5f, 10}};
    view.bridges = {{0, c.bridgeZ, 30}};
    Brain brain;
    EXPECT_EQ(brain.Decide(view).throwing, c.expectThrow) << c.what;
  }
  // A crash on the way drops the charged head anyway: keeping it is no use.
  for (const auto kind : {Brain::ObstacleKind::Bar, Brain::ObstacleKind::Hurdle}) {
    Brain::View view = Limited(10, 40);
    view.enemies = {{0, 1.5f, 10}};
    view.bridges = {{0, 20, 30}};
    view.obstacles = {{0, 10, 4, kind, 5}};
    EXPECT_FALSE(Brain::BridgeForbidsThrow(view)) << static_cast<int>(kind);
    // In the body-shot type a hurdle costs no crash.
    view.mechanic = Mech::D_BodyShoot;
    EXPECT_EQ(Brain::BridgeForbidsThrow(view), kind == Brain::ObstacleKind::Hurdle)
        << static_cast<int>(kind);
  }
}

TEST(AutoplayBrainPathTest, LinesUpWithABridgeAheadOverEverythingElse) {
  Brain::View view = Limited(30, 30);
  view.runnerX = 2;
  view.runnerZ = 50;
  view.bridges = {{0, 60, 30}};
  view.enemies = {{2.5f, 58, 10}};
  view.gates = {{2, 55, Op::Plus, 5}};
  Brain brain;
  EXPECT_EQ(brain.Decide(view).steerX, 0);
  // While it crosses, the finger stays down: a lift would wait for the end anyway.
  view.onBridge = true;
  view.runnerX = 2.5f;
  view.runnerZ = 55;
  EXPECT_TRUE(brain.Decide(view).hold);
  EXPECT_TRUE(brain.Decide(view).hold);
}

TEST(AutoplayBrainPathTest, SendsNoSecondHeadAfterAnEnemyUntilTheFirstHadTimeToArrive) {
  Brain::View view = Limited(30, 30);
  view.enemies = {{0, 10, 20}};
  Brain brain;
  EXPECT_TRUE(brain.Decide(view).throwing);
  int throws = 0;
  for (int frame = 1; frame < 40; ++frame) {
    view.time = frame / 60.0;
    throws += brain.Decide(view).throwing;
  }
  EXPECT_EQ(throws, 0) << "the first head is still on its way";
  // Still standing long after: the head missed, and another one goes.
  for (int frame = 120; frame < 125; ++frame) {
    view.time = frame / 60.0;
    throws += brain.Decide(view).throwing;
  }
  EXPECT_EQ(throws, 1);
}

TEST(AutoplayBrainPathTest, PassesBesideAnEnemyWhenTheHeadIsKeptForABridge) {
  // Only the held head crosses the bridge at z 40: the enemy in the lane is not thrown
  // at, and running into it would drop the head.
  Brain::View view = Limited(10, 40);
  view.bridges = {{0, 40, 30}};
  view.enemies = {{0, 8, 10}};
  Brain brain;
  const auto d = brain.Decide(view);
  EXPECT_FALSE(d.throwing);
  EXPECT_GE(std::fabs(d.steerX), Brain::LANE_HALF_WIDTH);
}

TEST(AutoplayBrainPathTest, ABodyShotIsRiddenOnlyIntoSomethingThatStopsIt) {
  struct Case {
    const char* what;
    std::vector<Brain::Enemy> enemies;
    std::vector<Brain::Obstacle> obstacles;
    std::vector<Brain::Bridge> bridges;
    bool expectSafe;
  };
  const Brain::Obstacle bar{0, 40, 4, Brain::ObstacleKind::Bar, 0};
  const Case cases[] = {
      {"an enemy it cannot beat stops it", {{0, 10, 10}, {0, 30, 50}}, {}, {}, true},
      {"nothing stops it", {{0, 10, 10}}, {}, {}, false},
      {"the levels beaten enemies take leave it too weak for the next",
       {{0, 10, 20}, {0, 20, 15}},
       {},
       {},
       true},
      {"a bar stops it", {{0, 10, 10}}, {bar}, {}, true},
      {"it rolls into a bridge's gap", {{0, 10, 10}}, {}, {{0, 20, 30}}, false},
      {"it stops in time for the bridge", {{0, 10, 10}, {0, 12, 90}}, {}, {{0, 40, 30}}, true},
      {"it stops too close to the bridge", {{0, 10, 10}, {0, 38, 90}}, {}, {{0, 40, 30}}, false},
      {"a strong enemy spends the head", {{0, 10, 10, true}}, {}, {}, true},
  };
  for (const Case& c : cases) {
    Brain::View view = Limited(30, 30);
    view.mechanic = Mech::D_BodyShoot;
    view.enemies = c.enemies;
    view.obstacles = c.obstacles;
    view.bridges = c.bridges;
    EXPECT_EQ(Brain::RideEndsSafely(view), c.expectSafe) << c.what;
    Brain brain;
    EXPECT_EQ(brain.Decide(view).throwing, c.expectSafe) << c.what;
  }
}

}  // namespace
}  // namespace Zephlor::Autoplay
