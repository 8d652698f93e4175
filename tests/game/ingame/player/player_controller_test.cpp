// The runner: its level floors, crashes and their protection, releases held back by a
// bridge or a pause, steering bounds, the fall that loses the stage and the developer keys.

#include "game/ingame/player/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/common/stage.h"
#include "tests/game/ingame/player/runner_fixture.h"

namespace Zephlor::InGame::Player {
namespace {

// The tests call the runner directly, as input, obstacles and bridges would, then step frames at
// 60 a second to let timers and charging run. A head that matters later is kept in a Ref before
// the call that may replace it, because Head() follows the runner's current head.
class PlayerControllerTest : public Testing::RunnerTest {};

// One change to the runner and the levels expected after it. `change` is a plain function pointer,
// so the lambdas given to it cannot capture anything.
struct LevelCase {
  const char* name;
  void (*change)(PlayerController&);
  int basic, limit;
  float chargeSpeed;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelFloorTest : public PlayerControllerTest,
                       public ::testing::WithParamInterface<LevelCase> {};

// Each case starts from base 30, limit 30 and charge speed 0.08.
TEST_P(LevelFloorTest, LevelsAfterTheChange) {
  MakeRunner(Mechanic::A_Speed);
  runner->BasicLevelUp(30);
  // Six units lift the charge speed from its 0.05 default to 0.08, which is 0.005 a unit. Starting
  // above the default leaves room for the cases that lower it.
  runner->ChargeSpeedUp(6);
  ASSERT_EQ(runner->BasicLevel(), 30);
  ASSERT_FLOAT_EQ(runner->ChargeSpeed(), 0.08f);
  GetParam().change(*runner);
  EXPECT_EQ(runner->BasicLevel(), GetParam().basic);
  EXPECT_EQ(runner->LimitLevel(), GetParam().limit);
  EXPECT_FLOAT_EQ(runner->ChargeSpeed(), GetParam().chargeSpeed);
}

// Lowering the speed takes 0.01 a unit, twice what raising it gives: down by 2 goes from 0.08 to
// 0.06, while up by 10 adds 0.05 and gives 0.13. Down by 10 would reach -0.02 and is held at 0.05.
// Base 30 - 50 and limit 30 - 25 both end at the floor of 10.
INSTANTIATE_TEST_SUITE_P(
    Floors, LevelFloorTest,
    ::testing::Values(
        LevelCase{"BaseDownStopsAtTen", [](PlayerController& p) { p.BasicLevelUp(-50); }, 10, 30,
                  0.08f},
        LevelCase{"BaseUp", [](PlayerController& p) { p.BasicLevelUp(5); }, 35, 30, 0.08f},
        LevelCase{"LimitDownStopsAtTen", [](PlayerController& p) { p.LimitLevelUp(-25); }, 30, 10,
                  0.08f},
        LevelCase{"LimitUp", [](PlayerController& p) { p.LimitLevelUp(12); }, 30, 42, 0.08f},
        LevelCase{"SpeedDownStopsAtTheDefault", [](PlayerController& p) { p.ChargeSpeedDown(10); },
                  30, 30, 0.05f},
        LevelCase{"SpeedDownByOneStep", [](PlayerController& p) { p.ChargeSpeedDown(2); }, 30, 30,
                  0.06f},
        LevelCase{"SpeedUp", [](PlayerController& p) { p.ChargeSpeedUp(10); }, 30, 30, 0.13f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerControllerTest, BaseAndLimitChangesReachTheHeldHead) {
  MakeRunner(Mechanic::C_Limit);
  runner->BasicLevelUp(25);
  runner->LimitLevelUp(15);
  // The limit is read before a frame has passed, 30 + 15, while the base is read after one. With
  // no charge running the total equals the base.
  EXPECT_EQ(Head()->LimitLevel(), 45);
  Frames(1);
  EXPECT_EQ(Head()->BasicLevel(), 25);
  EXPECT_EQ(Head()->TotalLevel(), 25);
}

TEST_F(PlayerControllerTest, CrashStopsForAFifthOfASecondAndProtectsFor2_2Seconds) {
  MakeRunner(Mechanic::C_Limit);
  runner->OnStart();
  ASSERT_TRUE(runner->GetIsMove());
  EXPECT_TRUE(runner->OnCrashObstacle());
  EXPECT_FALSE(runner->GetIsMove());
  // Six frames are 0.1 s, half of the stop. The seven that follow bring it to about 0.22 s, just
  // past the end.
  Frames(6);
  EXPECT_FALSE(runner->GetIsMove());
  Frames(7);
  EXPECT_TRUE(runner->GetIsMove()) << "running again after 0.2 s";
  EXPECT_FALSE(runner->OnCrashObstacle()) << "a second crash within 2.2 s is ignored";
  // An enemy crash falls under the same protection as an obstacle, so the runner keeps moving.
  runner->OnCrashEnemy();
  EXPECT_TRUE(runner->GetIsMove());
  Frames(110);  // 2.05 s after the crash
  EXPECT_TRUE(runner->IsMooJeok());
  Frames(12);  // 2.25 s
  EXPECT_FALSE(runner->IsMooJeok());
  // Once protection has run out a crash counts again, which the return value reports.
  EXPECT_TRUE(runner->OnCrashObstacle());
}

TEST_F(PlayerControllerTest, CrashWhileChargingDropsTheHeadAsMissed) {
  MakeRunner(Mechanic::C_Limit);
  runner->OnStart();  // the first touch also starts a charge
  ASSERT_TRUE(runner->IsCharge());
  const Engine::Ref<PlayerHead> charged = Head();
  const auto madeHeads = [&] {
    std::vector<PlayerHead*> heads;
    runner->HeadInitPoint()->GetGameObject()->GetComponentsInChildren(heads, true);
    return heads;
  };
  // Taken before the crash, so that the replacement can be looked up among the heads that already
  // existed. A head created on the spot would not be in this list.
  const std::vector<PlayerHead*> before = madeHeads();
  runner->OnCrashObstacle();
  EXPECT_FALSE(runner->IsCharge());
  EXPECT_TRUE(charged->IsThrow());
  EXPECT_NE(Head(), charged.Get()) << "a new head is made";
  EXPECT_EQ(container->AliveCount(), 1);
  EXPECT_NE(std::find(before.begin(), before.end(), Head()), before.end())
      << "the new head is one of those made with the stage";
  EXPECT_EQ(madeHeads().size(), before.size() - 1) << "the dropped one went to the container";
}

TEST_F(PlayerControllerTest, EnemyCrashDropsAHeadWhenChargingOrAlwaysInBodyShot) {
  MakeRunner(Mechanic::C_Limit);
  const Engine::Ref<PlayerHead> idle = Head();
  runner->OnCrashEnemy();
  EXPECT_EQ(Head(), idle.Get()) << "not charging: the head stays";

  // The second half needs another mechanic type and a clean world, so the fixture is closed and
  // opened by hand. The two calls must stay paired, because GoogleTest runs its own TearDown once
  // more at the end.
  Testing::RunnerTest::TearDown();
  Testing::RunnerTest::SetUp();
  MakeRunner(Mechanic::D_BodyShoot);
  const Engine::Ref<PlayerHead> held = Head();
  runner->OnCrashEnemy();
  EXPECT_NE(Head(), held.Get());
  EXPECT_TRUE(held->IsThrow());
}

TEST_F(PlayerControllerTest, ReleaseDuringABridgeIsCarriedOutWhenItEnds) {
  MakeRunner(Mechanic::C_Limit);
  runner->OnStart();
  runner->OnBridgeActionStart();
  // Kept before the release, since Head() gives a different head once this one has been thrown.
  const Engine::Ref<PlayerHead> held = Head();
  Frames(10);
  EXPECT_EQ(held->ChargeLevel(), 0) << "no growth while the bridge is built";
  // The release comes while the bridge is still being built. It has to be remembered, not dropped:
  // no second release follows, yet the head must be thrown once the bridge ends.
  runner->OnTabExit();
  Frames(30);
  EXPECT_FALSE(held->IsThrow());
  runner->OnBridgeActionEnd();
  EXPECT_TRUE(runner->GetIsMove());
  Frames(1);
  EXPECT_TRUE(held->IsThrow()) << "thrown in the first frame after the bridge";
  EXPECT_NE(Head(), held.Get());
}

TEST_F(PlayerControllerTest, ReleaseWhilePausedIsIgnoredAndTheChargeGoesOn) {
  MakeRunner(Mechanic::A_Speed);
  runner->OnStart();
  Engine::Time::SetTimeScale(0);
  // Unlike a release on a bridge, this one is not kept for later. The charge is still running
  // after time resumes and goes on growing.
  runner->OnTabExit();
  EXPECT_TRUE(runner->IsCharge());
  Engine::Time::SetTimeScale(1);
  Frames(60);
  // 50 steps of 0.05 make 2.5, which counts as 2 whole levels. Being half a level from either
  // neighbour, the result does not change if a few steps more or fewer fit into the 60 frames.
  EXPECT_EQ(Head()->ChargeLevel(), 2) << "about 50 steps of 0.05";
}

TEST_F(PlayerControllerTest, SteeringStaysWithinThreeAndNeedsARunningRunner) {
  MakeRunner(Mechanic::C_Limit);
  Frames(1);
  runner->SwervePlayer({-1000, 0, 0});
  EXPECT_NEAR(runner->GetTransform()->LocalPosition().x, 0.0f, 1e-4) << "standing: no steering";
  runner->OnStart();
  // A drag towards negative x moves the runner towards positive x. The repeated drags push well
  // past the edge, so the position can be compared exactly with the bound.
  for (int i = 0; i < 20; ++i)
    runner->SwervePlayer({-1000, 0, 0});
  EXPECT_EQ(runner->GetTransform()->LocalPosition().x, 3.0f);
  // Twice as many drags as before, because the runner now has to cross the full width from 3 to
  // -3.
  for (int i = 0; i < 40; ++i)
    runner->SwervePlayer({1000, 0, 0});
  EXPECT_EQ(runner->GetTransform()->LocalPosition().x, -3.0f);
  runner->OnBridgeActionStart();
  // This drag points away from the edge the runner stands on, so it would move if steering were
  // still on. A drag the other way would be held at -3 in any case and prove nothing.
  runner->SwervePlayer({-100, 0, 0});
  EXPECT_EQ(runner->GetTransform()->LocalPosition().x, -3.0f) << "no steering on a bridge";
}

TEST_F(PlayerControllerTest, FallBelowTwentyReportsALoss) {
  MakeRunner(Mechanic::C_Limit);
  Engine::GameObject* stageObject = Engine::GameObject::Create("Stage");
  auto* stage = stageObject->AddComponent<Common::Stage>();
  std::vector<bool> reports;
  stage->Play([&reports](bool won) { reports.push_back(won); });
  // MakeRunner sets the runner up without a stage, so it is set up again with one that can pass on
  // the result.
  runner->Init(stage);
  Frames(1);
  EXPECT_TRUE(reports.empty());
  // Half a unit below the limit of -20. The frame before this showed that normal height reports
  // nothing.
  runner->GetTransform()->SetPosition({0, -20.5f, 10});
  Frames(1);
  ASSERT_FALSE(reports.empty());
  // The first report decides the outcome; how many follow is left open.
  EXPECT_FALSE(reports.front());
}

TEST_F(PlayerControllerTest, DeveloperKeysPauseAndStopTheRunner) {
  MakeRunner(Mechanic::C_Limit);
  runner->OnStart();
  Engine::Input::KeyDown(Engine::KeyCode::S);
  // Update is called directly, so the key is handled without stepping a whole frame and its
  // physics.
  runner->Update();
  EXPECT_FALSE(runner->GetIsMove());
  // Starts a new input frame, so that the earlier press no longer counts as fresh. The same is
  // needed between the two presses of P, which set the time scale to 0 and back to 1.
  Engine::Input::BeginFrame();
  Engine::Input::KeyDown(Engine::KeyCode::P);
  runner->Update();
  EXPECT_EQ(Engine::Time::TimeScale(), 0);
  Engine::Input::BeginFrame();
  Engine::Input::KeyDown(Engine::KeyCode::P);
  runner->Update();
  EXPECT_EQ(Engine::Time::TimeScale(), 1);
  EXPECT_FALSE(runner->GetIsMove()) << "S was not pressed again";
}

TEST_F(PlayerControllerTest, BaseTypeEndLevelClearsReleasedHeadsAndThrowsTheHeldOne) {
  MakeRunner(Mechanic::B_Base);
  runner->OnStart();
  runner->OnTabExit();
  // Eight frames, about 0.13 s, give the next head time to finish its 0.1 s appearance before it
  // is charged and released in turn.
  Frames(8);
  runner->OnTabEnter();
  runner->OnTabExit();
  ASSERT_EQ(container->AliveCount(), 2);
  const Engine::Ref<PlayerHead> held = Head();
  Frames(8);
  // Two released heads are out at this point. Both are cleared and the held one joins the
  // container, which takes the count from 2 to 1.
  runner->OnStartEndLevel();
  EXPECT_FALSE(runner->GetIsMove());
  EXPECT_TRUE(held->IsThrow());
  EXPECT_EQ(container->AliveCount(), 1) << "only the end throw is left";
  EXPECT_EQ(Head(), held.Get()) << "no new head after the end throw";
}

}  // namespace
}  // namespace Zephlor::InGame::Player

namespace Zephlor::InGame::Player {
namespace {

TEST_F(PlayerControllerTest, BodyShotRidesTheHeadAndLandsWithANewOne) {
  MakeRunner(Mechanic::D_BodyShoot);
  runner->OnStart();
  Frames(30);
  const Engine::Ref<PlayerHead> ridden = Head();
  runner->OnTabExit();
  EXPECT_TRUE(runner->GetIsRolling());
  EXPECT_TRUE(ridden->IsThrow());
  EXPECT_EQ(Head(), ridden.Get()) << "the thrown head stays the runner's";
  // The runner hangs under the ball's transform and its body is kinematic, so the ball carries it
  // and physics does not pull it away.
  EXPECT_EQ(runner->GetTransform()->Parent(), ridden->BallTrans());
  EXPECT_TRUE(runner->Rigid()->IsKinematic());
  const float startZ = runner->GetTransform()->Position().z;
  // The body turns with the rolling ball, at a fixed distance from its centre.
  auto distance = [&] {
    return glm::length(runner->GetTransform()->Position() - ridden->BallTrans()->Position());
  };
  // Distance is compared instead of position, because the runner circles the centre as the ball
  // turns. Walking on its own during the ride would change the distance.
  const float startDistance = distance();
  Frames(60);
  const float rodeZ = runner->GetTransform()->Position().z;
  EXPECT_GT(rodeZ, startZ + 5) << "carried forward by the head";
  EXPECT_NEAR(distance(), startDistance, 0.05) << "and not walking off it";

  runner->IsRolling(false);  // a track object ends the ride
  Frames(10);
  EXPECT_EQ(runner->GetTransform()->Parent(), nullptr);
  EXPECT_FALSE(runner->Rigid()->IsKinematic());
  EXPECT_TRUE(ridden->IsThrow()) << "dropped as missed";
  ASSERT_NE(Head(), nullptr);
  EXPECT_NE(Head(), ridden.Get());
  EXPECT_FALSE(Head()->IsThrow());
  // The ride put the runner under another transform, and leaving it must not leave a changed scale
  // behind.
  EXPECT_EQ(runner->GetTransform()->LocalScale(), Engine::Vector3(1, 1, 1));
}

TEST_F(PlayerControllerTest, ProtectedBodyShotLandingTakesTheRiddenHeadBack) {
  MakeRunner(Mechanic::D_BodyShoot);
  runner->OnStart();
  Frames(30);
  const Engine::Ref<PlayerHead> ridden = Head();
  runner->OnTabExit();
  Frames(30);
  // The crash comes during the ride and does not end it. What it changes is the landing: while
  // protection lasts, the ridden head is taken back instead of being dropped as missed.
  ASSERT_TRUE(runner->OnCrashObstacle());  // protected from here for 2.2 s
  runner->IsRolling(false);
  // A third of a second, enough for the landing and well inside the 2.2 s of protection.
  Frames(20);
  EXPECT_EQ(Head(), ridden.Get());
  EXPECT_FALSE(ridden->IsThrow()) << "held again";
  EXPECT_EQ(ridden->GetTransform()->Parent(), runner->HeadInitPoint());
  EXPECT_NEAR(ridden->GetTransform()->LocalPosition().x, 0, 1e-4);
  EXPECT_NEAR(ridden->GetTransform()->LocalPosition().z, 0, 1e-4);
}

}  // namespace
}  // namespace Zephlor::InGame::Player
