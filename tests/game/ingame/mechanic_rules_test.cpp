// The rulebooks of the four mechanic types, asked through the game (a runner and its
// head) and through the built-in player's prediction: both must give the same answers.

#include "game/ingame/mechanic_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/autoplay/autoplay_brain.h"
#include "tests/game/ingame/player/runner_fixture.h"

namespace Zephlor::InGame {
namespace {

using Brain = Autoplay::AutoplayBrain;
using Gate = Item::GateType;
using Common::MechanicType;

constexpr MechanicType kTypes[] = {MechanicType::A_Speed, MechanicType::B_Base,
                                   MechanicType::C_Limit, MechanicType::D_BodyShoot};

struct GateRow {
  const char* name;
  int basic, charge;
  bool thrown;
  Gate gate;
  int value;
  int total[4];  // the head's total afterwards, by type A … D
};

// B_Base moves the runner's base level instead (never below 10) and leaves thrown heads
// alone; the others change the head's own levels.
const GateRow kGateRows[] = {
    {"Plus", 10, 3, false, Gate::Plus, 5, {18, 18, 18, 18}},
    {"MinusPastZero", 10, 3, false, Gate::Minus, 20, {-7, 13, -7, -7}},
    {"Multiply", 10, 5, false, Gate::Multiply, 3, {45, 45, 45, 45}},
    {"Divide", 10, 20, false, Gate::Divide, 4, {7, 30, 7, 7}},
    {"DivideByZeroThrown", 10, 0, true, Gate::Divide, 0, {0, 10, 0, 0}},
    {"DivideByNegative", 10, 21, false, Gate::Divide, -4, {-7, 31, -7, -7}},
    {"MinusToZeroThrown", 10, 5, true, Gate::Minus, 15, {0, 15, 0, 0}},
    {"MultiplySaturates",
     10,
     0,
     false,
     Gate::Multiply,
     1 << 30,
     {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
    {"PlusSaturatesThrown", 10, 5, true, Gate::Plus, INT_MAX, {INT_MAX, 15, INT_MAX, INT_MAX}},
};

struct GateCase {
  MechanicType type;
  GateRow row;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << Engine::EnumName(c.type) << "_" << c.row.name;
}

class MechanicRulesGateTest : public Testing::RunnerTest,
                              public ::testing::WithParamInterface<GateCase> {};

TEST_P(MechanicRulesGateTest, TheGameAndThePredictionAgree) {
  const auto& [type, row] = GetParam();
  const int expected = row.total[static_cast<int>(type)];
  MakeRunner(type);
  if (row.basic != runner->BasicLevel()) runner->BasicLevelUp(row.basic - runner->BasicLevel());
  Frames(1);
  Engine::Ref<PlayerHead> head = Head();
  head->HeadSizeUpForSpeed(static_cast<float>(row.charge));
  Frames(1);
  ASSERT_EQ(head->TotalLevel(), row.basic + row.charge);
  if (row.thrown) head->OnThrow();

  head->OnScaleMultiply(row.value, row.gate);
  // The base type's held head takes the runner's new base level once a frame has run.
  if (MechanicRules::Of(type).GateActsOnBasicLevel() && !row.thrown) Frames(1);
  EXPECT_EQ(head->TotalLevel(), expected) << "the game's head";
  const bool destroyed =
      expected < 0 || (row.thrown && expected == 0 && type != MechanicType::D_BodyShoot);
  EXPECT_EQ(head->IsDestroy(), destroyed);

  Brain::View view;
  view.mechanic = type;
  view.basicLevel = row.basic;
  const Brain::Gate gate{0, 0, row.gate, row.value};
  EXPECT_EQ(Brain::LevelAfterGate(view, row.basic + row.charge, gate, row.thrown), expected)
      << "the prediction";
}

std::vector<GateCase> EveryTypeAndRow() {
  std::vector<GateCase> cases;
  for (MechanicType type : kTypes)
    for (const GateRow& row : kGateRows)
      cases.push_back({type, row});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryType, MechanicRulesGateTest, ::testing::ValuesIn(EveryTypeAndRow()),
                         [](const auto& p) {
                           return Engine::EnumName(p.param.type) + "_" + p.param.row.name;
                         });

// A beaten enemy's reward, as the runner takes it and as the prediction counts it.
class MechanicRulesRewardTest : public Testing::RunnerTest,
                                public ::testing::WithParamInterface<MechanicType> {};

TEST_P(MechanicRulesRewardTest, TheRunnerAndThePredictionAgree) {
  const MechanicType type = GetParam();
  const MechanicRules& rules = MechanicRules::Of(type);
  MakeRunner(type);
  Brain::View view;
  view.mechanic = type;
  view.basicLevel = runner->BasicLevel();
  view.limitLevel = runner->LimitLevel();
  view.stepsPerSecond = 50;
  view.chargePerSecond = runner->ChargeSpeed() * view.stepsPerSecond;

  runner->RaiseLevel(rules.EnemyRaises(), 40);
  const Brain::RunnerState after = Brain::AfterBeating(view, Brain::Enemy{0, 10, 40});
  EXPECT_EQ(after.basicLevel, runner->BasicLevel());
  EXPECT_EQ(after.limitLevel, runner->LimitLevel());
  EXPECT_FLOAT_EQ(after.chargePerSecond, runner->ChargeSpeed() * view.stepsPerSecond);
  // Exactly one of the runner's levels moves, and it is the one the type names.
  const int moved = (after.basicLevel != view.basicLevel) + (after.limitLevel != view.limitLevel) +
                    (after.chargePerSecond != view.chargePerSecond);
  EXPECT_EQ(moved, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryType, MechanicRulesRewardTest, ::testing::ValuesIn(kTypes),
                         [](const auto& p) { return Engine::EnumName(p.param); });

TEST(MechanicRulesTest, GateLevelSaturatesAndDividesByZeroToZero) {
  EXPECT_EQ(MechanicRules::GateLevel(INT_MIN, Gate::Divide, -1), INT_MAX);
  EXPECT_EQ(MechanicRules::GateLevel(INT_MIN, Gate::Minus, 1), INT_MIN);
  EXPECT_EQ(MechanicRules::GateLevel(-2000000000, Gate::Multiply, 2), INT_MIN);
  EXPECT_EQ(MechanicRules::GateLevel(7, Gate::Divide, 0), 0);
  EXPECT_EQ(MechanicRules::GateLevel(-7, Gate::Divide, 2), -3) << "truncated toward zero";
}

TEST(MechanicRulesTest, EachTypeHasItsOwnRulebook) {
  for (MechanicType type : kTypes)
    EXPECT_EQ(MechanicRules::Of(type).Type(), type);
  EXPECT_EQ(MechanicRules::Of(static_cast<MechanicType>(9)).Type(), MechanicType::A_Speed);
}

}  // namespace
}  // namespace Zephlor::InGame
