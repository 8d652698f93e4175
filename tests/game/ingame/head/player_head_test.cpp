// The runner's head: its count-up when made, the growth rules, the gates' arithmetic in
// every mechanic type, the throw's power and the thrown head's motion.

#include "game/ingame/head/player_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/time.h"
#include "tests/game/ingame/player/runner_fixture.h"

namespace Zephlor::InGame::Head {
namespace {

using Gate = Item::GateType;
using Mechanic = Common::MergeTypeHelper::MechanicType;

// Adds one helper to the runner fixture that brings a held head to a chosen base and charge, so a
// test can state its starting levels in one call.
class PlayerHeadTest : public Testing::RunnerTest {
 protected:
  // The held head at `basic` + `charge`, its total recomputed by a frame.
  PlayerHead* HeadAt(int basic, int charge) {
    // BasicLevelUp takes a difference, not a level: in the base type the runner starts at 10, so
    // asking for 20 passes 10. Equal levels skip the call.
    if (basic != runner->BasicLevel()) runner->BasicLevelUp(basic - runner->BasicLevel());
    Head()->HeadSizeUpForSpeed(static_cast<float>(charge));
    // The total is recomputed by the frame, so without it TotalLevel would not yet hold base plus
    // charge.
    Frames(1);
    return Head();
  }
};

// One gate passage: the mechanic type, the head's levels and state before it, the gate, and what
// must hold straight after it.
struct GateCase {
  const char* name;
  Mechanic type;
  int basic, charge;
  bool thrown;
  Gate gate;
  int value;
  // Read right after the gate with no frame between, so the total must be written by the gate call
  // itself.
  int basicAfter, chargeAfter, totalAfter;
  // The head's own destroy mark; the object is not yet expected to be gone.
  bool destroyed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in GateCase's namespace. It
// makes a failing row print its name instead of raw bytes.
void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}

class GateTest : public PlayerHeadTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, LevelsAfterTheGate) {
  const GateCase& c = GetParam();
  MakeRunner(c.type);
  PlayerHead* head = HeadAt(c.basic, c.charge);
  // Stops the row early if the start is wrong, since the expected results are worked out from this
  // total.
  ASSERT_EQ(head->TotalLevel(), c.basic + c.charge);
  // Thrown only once the levels are set. Held and thrown heads part ways at zero: of two heads
  // ending at 0 in the limit type, only the thrown one is destroyed.
  if (c.thrown) head->OnThrow();
  head->OnScaleMultiply(c.value, c.gate);
  EXPECT_EQ(head->BasicLevel(), c.basicAfter);
  EXPECT_EQ(head->ChargeLevel(), c.chargeAfter);
  EXPECT_EQ(head->TotalLevel(), c.totalAfter);
  EXPECT_EQ(head->IsDestroy(), c.destroyed);
}

// Losses come off the charge first, then the base: 10 + 3 minus 20 empties the charge and leaves
// 10 - 17 = -7. Divide takes off the difference: 30 / 4 truncates to 7, so 23 go, 20 from the
// charge and 3 from the base. Multiply puts the gain on the charge: 15 × 2 gains 15, so 5 becomes
// 20. Dividing 31 by -4 gives -7, where flooring would give -8. Row names become test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    EveryType, GateTest,
    ::testing::Values(GateCase{"PlusAddsToCharge", Mechanic::C_Limit, 10, 3, false, Gate::Plus, 5,
                               10, 8, 18, false},
                      GateCase{"MinusTakesChargeFirst", Mechanic::C_Limit, 10, 8, false,
                               Gate::Minus, 5, 10, 3, 13, false},
                      GateCase{"MinusPastZeroDestroys", Mechanic::C_Limit, 10, 3, false,
                               Gate::Minus, 20, -7, 0, -7, true},
                      GateCase{"MultiplyMovesTheGainToCharge", Mechanic::A_Speed, 10, 5, false,
                               Gate::Multiply, 2, 10, 20, 30, false},
                      GateCase{"DivideTakesTheRestOff", Mechanic::C_Limit, 10, 20, false,
                               Gate::Divide, 4, 7, 0, 7, false},
                      GateCase{"DivideNegativeTruncatesTowardZero", Mechanic::A_Speed, 10, 21,
                               false, Gate::Divide, -4, -7, 0, -7, true},
                      GateCase{"DivideByZeroDestroysAThrownHead", Mechanic::A_Speed, 10, 0, true,
                               Gate::Divide, 0, 0, 0, 0, true},
                      GateCase{"DivideByZeroKeepsAHeldHead", Mechanic::C_Limit, 10, 0, false,
                               Gate::Divide, 0, 0, 0, 0, false},
                      GateCase{"BodyShotKeepsAThrownHeadAtZero", Mechanic::D_BodyShoot, 10, 0, true,
                               Gate::Divide, 0, 0, 0, 0, false},
                      GateCase{"MinusToZeroDestroysAThrownHead", Mechanic::C_Limit, 10, 5, true,
                               Gate::Minus, 15, 0, 0, 0, true},
                      GateCase{"BaseTypeHeldHeadStaysAtTen", Mechanic::B_Base, 10, 0, false,
                               Gate::Minus, 0, 10, 0, 10, false},
                      GateCase{"BaseTypeThrownHeadIsIgnored", Mechanic::B_Base, 20, 0, true,
                               Gate::Plus, 5, 20, 0, 20, false}),
    [](const auto& p) { return std::string(p.param.name); });

// In the base type a held head's gate changes the runner's base level, and the head follows. 12 -
// 3 would be 9, which is held at 10.
TEST_F(PlayerHeadTest, BaseTypeGatesMoveTheRunnersBaseLevel) {
  MakeRunner(Mechanic::B_Base);
  runner->BasicLevelUp(2);
  Frames(1);
  ASSERT_EQ(Head()->TotalLevel(), 12);
  Head()->OnScaleMultiply(3, Gate::Minus);
  EXPECT_EQ(runner->BasicLevel(), 10) << "never below 10";
  Frames(1);
  EXPECT_EQ(Head()->BasicLevel(), 10);

  runner->BasicLevelUp(20);
  Frames(1);
  ASSERT_EQ(Head()->TotalLevel(), 30);
  Head()->OnScaleMultiply(2, Gate::Divide);
  EXPECT_EQ(runner->BasicLevel(), 15);
  // No frame runs after the divide, so this gate must already work from 15. Working from the old
  // 30 would add 60 and end at 75.
  Head()->OnScaleMultiply(3, Gate::Multiply);
  Frames(1);
  EXPECT_EQ(runner->BasicLevel(), 45) << "3 × 15 − 15 added";
  EXPECT_EQ(Head()->TotalLevel(), 45) << "the held head takes the new base level";
}

TEST_F(PlayerHeadTest, AGateFlashesTheHeadLightWhenItRaisesAndRedWhenItLowers) {
  // Both flash colours come from the materials themselves, so recolouring an asset does not break
  // the test.
  const Engine::Color up = Engine::Material::Load("materials/head_levelup")->GetColor();
  const Engine::Color down = Engine::Material::Load("materials/head_leveldown")->GetColor();
  struct Case {
    Mechanic type;
    Gate gate;
    int value;
    int flash;  // 1 light, -1 red, 0 none (the level did not change)
  };
  const Case cases[] = {{Mechanic::C_Limit, Gate::Plus, 5, 1},
                        {Mechanic::C_Limit, Gate::Divide, 2, -1},
                        {Mechanic::B_Base, Gate::Multiply, 3, 1},  // through the base level
                        {Mechanic::B_Base, Gate::Minus, 5, -1},
                        {Mechanic::C_Limit, Gate::Multiply, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.gate));
    MakeRunner(c.type);
    // The base type starts at 20 because a base of 10 is already the floor, and Minus 5 would then
    // change nothing and show no red.
    PlayerHead* head = HeadAt(c.type == Mechanic::B_Base ? 20 : 0, 12);
    const Engine::Color rest = head->HeadMaterial()->GetColor();
    // If the resting colour equalled the light flash, the checks below could not tell a flash from
    // none.
    ASSERT_NE(rest, up);
    head->OnScaleMultiply(c.value, c.gate);
    EXPECT_EQ(head->HeadMaterial()->GetColor(), c.flash > 0 ? up : c.flash < 0 ? down : rest);
    // A second gate at once flashes again, and the colour still comes back after both.
    head->OnScaleMultiply(1, Gate::Plus);
    // The second gate comes while the first flash still shows. A head that took its current colour
    // as the one to return to would stay in the flash colour after these 0.2 s.
    Frames(12);
    EXPECT_EQ(head->HeadMaterial()->GetColor(), rest);
  }
}

// The floor of 10 holds only while the head is held: 10 - 7 is put back to 10. Once it is thrown,
// the same call gives 3.
TEST_F(PlayerHeadTest, BaseTypeMinusLevelKeepsAHeldHeadAtTenButNotAThrownOne) {
  MakeRunner(Mechanic::B_Base);
  PlayerHead* held = Head();
  held->MinusLevel(7);
  EXPECT_EQ(held->BasicLevel(), 10);
  held->OnThrow();
  held->MinusLevel(7);
  EXPECT_EQ(held->BasicLevel(), 3);
  EXPECT_EQ(held->TotalLevel(), 3);
}

TEST_F(PlayerHeadTest, CreateHeadCountsTheBaseLevelUpOverATenthOfASecond) {
  MakeRunner(Mechanic::C_Limit);
  runner->BasicLevelUp(30);
  Frames(1);
  Engine::GameObject* copy = Engine::Template::Load("prefabs/player_head")->Instantiate();
  PlayerHead* head = copy->GetComponent<PlayerHead>();
  std::vector<int> levels;
  head->Init(30, nullptr, runner.Get());
  EXPECT_TRUE(head->IsGrow());
  EXPECT_FALSE(head->Collider()->Enabled()) << "no collisions while it appears";
  // Init already takes the first step, so the list opens with 5 and not 0.
  levels.push_back(head->BasicLevel());
  // The bound of 20 entries ends the loop even if the head never stops growing. The closing 30
  // appears twice because the level arrives one frame before IsGrow clears.
  while (head->IsGrow() && levels.size() < 20) {
    Frames(1);
    levels.push_back(head->BasicLevel());
  }
  // Each 1/60 s frame adds a sixth of the way, truncated; the last step lands on 30.
  EXPECT_EQ(levels, (std::vector<int>{5, 10, 15, 20, 25, 30, 30}));
  EXPECT_TRUE(head->Collider()->Enabled());
}

TEST_F(PlayerHeadTest, ANewHeadShowsItsNumberInEveryTypeEvenAtZero) {
  for (Mechanic type : {Mechanic::A_Speed, Mechanic::B_Base, Mechanic::C_Limit,
                        Mechanic::D_BodyShoot}) {
    SCOPED_TRACE(static_cast<int>(type));
    MakeRunner(type);
    // Ten frames outlast the tenth of a second of the count-up, so the label is compared with the
    // settled total.
    Frames(10);
    Engine::TextMesh* label = Head()->LevelText();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(label->GetText(), std::to_string(Head()->TotalLevel()));
  }
}

TEST_F(PlayerHeadTest, PressDuringTheCountUpStartsNoCharge) {
  MakeRunner(Mechanic::C_Limit);
  runner->OnTabEnter();
  runner->OnTabExit();
  ASSERT_EQ(container->AliveCount(), 1);
  // The tap threw the first head, and Head() is now its replacement. No frame has run since, so it
  // is still counting up.
  ASSERT_TRUE(Head()->IsGrow());
  runner->OnTabEnter();
  EXPECT_FALSE(runner->IsCharge());
  runner->OnTabExit();
  EXPECT_EQ(container->AliveCount(), 1) << "the release without a charge is ignored";
}

TEST_F(PlayerHeadTest, LimitGrowthPastTheChargeTimeClimbsOneLevelPerStep) {
  MakeRunner(Mechanic::C_Limit);
  runner->LimitLevelUp(970);
  PlayerHead* head = Head();
  ASSERT_EQ(head->LimitLevel(), 1000);
  head->SetScaleUpTime(0.5f, 2);
  head->StartHeadSizeUp();
  EXPECT_FLOAT_EQ(head->SizeUpTime(), 0.65f) << "0.5 + 1.5 × 0.1";
  Frames(1, 0.02);  // the steps below then advance by 0.02 s each
  std::vector<int> levels;
  for (int step = 0; step < 60; ++step) {
    // No frame runs inside this loop, so each call adds the same 0.02 s: entry i is the charge
    // after (i + 1) × 0.02 s.
    head->HeadSizeUp_LimitType();
    levels.push_back(head->ChargeLevel());
  }
  // 1000 × 0.64 / 0.65 is 984.6. The next step is past the time and adds one rather than jumping
  // to the limit.
  EXPECT_EQ(levels[31], 984) << "0.64 s of 0.65: interpolated and truncated";
  EXPECT_EQ(levels[32], 985) << "past the charge time: one more";
  EXPECT_EQ(levels[33], 986);
  // Fifteen single steps after the 985 at index 32.
  EXPECT_EQ(levels[47], 1000);
  EXPECT_EQ(levels[59], 1000) << "held at the limit";

  // The limit falls from 1000 to 100 while the charge stands at 1000.
  runner->LimitLevelUp(-900);
  head->HeadSizeUp_LimitType();
  EXPECT_EQ(head->ChargeLevel(), 100) << "a lowered limit pulls the charge down";
}

TEST_F(PlayerHeadTest, DefaultLimitIsReachedAfter0_5045Seconds) {
  MakeRunner(Mechanic::C_Limit);
  PlayerHead* head = Head();
  head->StartHeadSizeUp();
  // 0.5 + 1.5 × 30 / 10000: the default limit of 30 adds only 0.0045 s.
  EXPECT_NEAR(head->SizeUpTime(), 0.5045f, 1e-6);
  Frames(1, 0.02);
  for (int step = 0; step < 25; ++step)
    head->HeadSizeUp_LimitType();
  EXPECT_EQ(head->ChargeLevel(), 29) << "0.5 s: 30 × 0.5 / 0.5045, truncated";
  // The 26th step reaches 0.52 s, past the charge time, so 29 gains one and meets the limit.
  head->HeadSizeUp_LimitType();
  EXPECT_EQ(head->ChargeLevel(), 30);
}

TEST_F(PlayerHeadTest, ThrowPowerFollowsTheLevelOrTheChargeInBodyShot) {
  MakeRunner(Mechanic::A_Speed);
  PlayerHead* head = HeadAt(10, 40);
  head->OnThrow();
  // Total 50 out of 10000 is 0.005, and 15 + 5 × 0.005 gives the forward part. The upward part is
  // a tenth of it.
  EXPECT_NEAR(head->LastThrowImpulse().z, 15.025f, 1e-4) << "level value 0.005";
  EXPECT_NEAR(head->LastThrowImpulse().y, 1.5025f, 1e-4);
  EXPECT_NEAR(head->MoveSpeedLimit(), 20.2f, 1e-4);
}

TEST_F(PlayerHeadTest, BodyShotThrowPowerIsChargeOverLimit) {
  MakeRunner(Mechanic::D_BodyShoot);
  PlayerHead* head = HeadAt(0, 15);
  ASSERT_EQ(head->LimitLevel(), 30);
  head->OnThrow();
  // Charge 15 of limit 30 is 0.5, so 15 + 5 × 0.5. Going by the level value, 0.0015, would give
  // only 15.0075.
  EXPECT_NEAR(head->LastThrowImpulse().z, 17.5f, 1e-4);
  EXPECT_NEAR(head->LastThrowImpulse().y, 1.75f, 1e-4);
}

TEST_F(PlayerHeadTest, ThrownHeadAcceleratesToItsCapAndRolls) {
  MakeRunner(Mechanic::C_Limit);
  PlayerHead* head = Head();
  const float startZ = head->GetTransform()->Position().z;
  const Engine::Quaternion startRoll = head->BallTrans()->LocalRotation();
  runner->OnTabEnter();
  // Two thirds of a second, longer than the default charge time of 0.5045 s, so the head leaves
  // fully charged.
  Frames(40);
  runner->OnTabExit();
  ASSERT_TRUE(head->IsThrow());
  Frames(1);
  const float early = head->Rigid()->Velocity().z;
  EXPECT_GT(early, 10) << "the impulse sends it forward";
  float fastest = 0;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    // The peak over three seconds is kept, because the speed at the end may be lower than the cap
    // it reached.
    fastest = std::max(fastest, head->Rigid()->Velocity().z);
  }
  EXPECT_GT(fastest, early);
  EXPECT_LT(fastest, head->MoveSpeedLimit() + 1) << "no push once at the cap";
  EXPECT_GT(head->GetTransform()->Position().z, startZ + 30);
  EXPECT_NE(head->BallTrans()->LocalRotation(), startRoll) << "the ball rolls";
  // A thrown head belongs to the container and no longer moves with the runner.
  EXPECT_EQ(head->GetTransform()->Parent(), container->GetTransform());
}

TEST_F(PlayerHeadTest, EndThrownHeadKeepsItsPlaceWhenTheBaseLevelRisesAfterTheThrow) {
  // A drop collected after the end throw raises the base level of the head that rolls
  // at the blocks: it grows where it is and is not put back at the track's start.
  MakeRunner(Mechanic::B_Base);
  // Far down the track, so a head put back at the start would show as a jump of about 150.
  runner->GetTransform()->SetPosition({0, 0, 150});
  Frames(1);
  // Held by reference from before the throw, as Head() may name another head afterwards. The
  // reference tests false if the head is destroyed.
  Engine::Ref<PlayerHead> head = Head();
  runner->OnStartEndLevel();
  Frames(20);
  ASSERT_TRUE(head && head->IsThrow());
  const Engine::Vector3 before = head->GetTransform()->Position();
  ASSERT_GT(before.z, 150);
  runner->BasicLevelUp(20);
  Frames(1);
  const Engine::Vector3 after = head->GetTransform()->Position();
  // At around 20 units per second one frame covers about a third of a unit, well within 1.
  EXPECT_NEAR(after.z, before.z, 1) << "rolled on a frame, no jump";
  EXPECT_NEAR(after.x, before.x, 0.1f);
  EXPECT_EQ(head->BasicLevel(), runner->BasicLevel());
}

TEST_F(PlayerHeadTest, MissedHeadFliesBackAndIsDestroyedTwoSecondsLater) {
  MakeRunner(Mechanic::C_Limit);
  Engine::Ref<PlayerHead> head = Head();
  head->OnMiss();
  Frames(2);
  EXPECT_LT(head->Rigid()->Velocity().z, -10);
  EXPECT_FALSE(head->Collider()->Enabled());
  // With the two frames above this makes 102, or 1.7 s. The 30 below bring it to 2.2 s, past the
  // two-second delay.
  Frames(100);
  EXPECT_TRUE(head) << "still there after 1.7 s";
  Frames(30);
  EXPECT_FALSE(head);
}

TEST_F(PlayerHeadTest, RandomHeadOutPushesSidewaysAndBackNeverUp) {
  MakeRunner(Mechanic::C_Limit);
  // The side is random, so several tries are made and only the size of the sideways push is
  // checked.
  for (int i = 0; i < 8; ++i) {
    PlayerHead* head = Head();
    head->OnThrow();
    head->OnHeadOut(Obstacle::HeadOutType::Random);
    const Engine::Vector3 d = head->LastThrowImpulse();
    EXPECT_EQ(std::abs(d.x), 25.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_FLOAT_EQ(d.z, -5.0f);
  }
  // Replaces the last sideways impulse entirely: straight up, with nothing left on x or z.
  Head()->OnHeadOut(Obstacle::HeadOutType::TopUp);
  EXPECT_EQ(Head()->LastThrowImpulse(), Engine::Vector3(0, 37.5f, 0));
}

}  // namespace
}  // namespace Zephlor::InGame::Head
