// Bodies: forces in their four modes, gravity and kinematic switches, constraints, drag,
// transforms moved by code, poses written back, repeatable runs.

#include "engine/physics/rigidbody.h"

#include <gmock/gmock.h>

#include "engine/assets/template.h"
#include "engine/core/state_dump.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using Engine::ForceMode;
using Engine::GameObject;
using Engine::Rigidbody;
using Engine::RigidbodyConstraints;
using Engine::Vector3;
using ::testing::FloatNear;

// Each test builds a small world with the static makers of PhysicsTest, sets up a body, advances
// time with Steps and then reads the result from the body and its transform. Most expected numbers
// rest on the default step of 0.02 s and gravity of -9.81 along y. The fixture restores the
// physics settings around each test, so a test may change gravity or layer pairs without putting
// them back. Where one test runs several worlds, it calls Runtime::Reset between them and makes
// new bodies, since the old ones leave the simulation.
class RigidbodyTest : public Testing::PhysicsTest {};

// One row of the force table. A Force of 10 on mass 4 for one step gives 10 / 4 × 0.02 = 0.05,
// while the same number as an Impulse gives 10 / 4 = 2.5.
struct ForceCase {
  ForceMode mode;
  float mass;
  float force;
  float velocityAfterOneStep;  // along z, from rest, without gravity
};

TEST_F(RigidbodyTest, EachForceModeChangesVelocityByItsRule) {
  // dt = 0.02: a force acts for one step scaled by 1/m, an acceleration ignores m, an
  // impulse is divided by m, a velocity change is taken as it is.
  const ForceCase cases[] = {
      {ForceMode::Impulse, 1, 10, 10},        {ForceMode::Impulse, 4, 10, 2.5f},
      {ForceMode::Force, 1, 10, 0.2f},        {ForceMode::Force, 4, 10, 0.05f},
      {ForceMode::Acceleration, 1, 10, 0.2f}, {ForceMode::Acceleration, 4, 10, 0.2f},
      {ForceMode::VelocityChange, 4, 10, 10},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(Engine::EnumName(c.mode) + " on mass " + std::to_string(c.mass));
    // Each row places its ball at the same spot, so the ball of the row before has to be gone or
    // the two would overlap and push each other.
    Engine::Runtime::Reset();
    Rigidbody* body = MakeBall("Ball", {0, 5, 0});
    // With gravity off, a y velocity other than zero can only come from the force itself, which
    // the check on y relies on.
    body->SetUseGravity(false);
    body->SetMass(c.mass);
    body->AddForce({0, 0, c.force}, c.mode);
    Steps(1);
    EXPECT_THAT(body->Velocity().z, FloatNear(c.velocityAfterOneStep, 1e-4f));
    EXPECT_THAT(body->Velocity().y, FloatNear(0, 1e-6f));
    // Forces last one step; the velocity they gave stays.
    Steps(3);
    EXPECT_THAT(body->Velocity().z, FloatNear(c.velocityAfterOneStep, 1e-4f));
  }
}

// The step changes velocity first and then moves the body with the new velocity. One step
// therefore already shows z = 10 × 0.02 = 0.2, and gravity has added -9.81 × 0.02 = -0.1962 to the
// y velocity.
TEST_F(RigidbodyTest, ImpulseWithGravityMovesTheBodyFromTheNextStep) {
  Rigidbody* body = MakeBall("Head", {0, 10, 0});
  body->AddForce({0, 0, 10}, ForceMode::Impulse);
  Steps(1);
  EXPECT_THAT(body->Velocity().z, FloatNear(10, 1e-4f));
  EXPECT_THAT(body->Velocity().y, FloatNear(-9.81f * 0.02f, 1e-4f));
  EXPECT_THAT(body->GetTransform()->Position().z, FloatNear(0.2f, 1e-4f));
}

TEST_F(RigidbodyTest, KinematicBodyHoldsUntilSwitchedToDynamicThenFalls) {
  Rigidbody* body = MakeBall("Head", {0, 10, 0}, 0.5f, true);
  body->AddForce({0, 0, 50}, ForceMode::Impulse);  // ignored: kinematic
  body->SetVelocity({5, 0, 0});                    // ignored too
  // It follows its transform, here moved by code each frame.
  for (int i = 0; i < 10; ++i) {
    // The move comes before the step, so the step sees a displacement of 0.1 in 0.02 s and reports
    // it as a velocity of 5. Ten rounds bring z to 1.
    body->GetTransform()->Translate({0, 0, 0.1f});
    Steps(1);
  }
  EXPECT_THAT(body->GetTransform()->Position().y, FloatNear(10, 1e-5f));
  EXPECT_THAT(body->GetTransform()->Position().z, FloatNear(1, 1e-4f));
  // A value of 5 also shows that the impulse of 50 was dropped and not stored up for later.
  EXPECT_THAT(body->Velocity().z, FloatNear(5, 1e-3f));  // how it moved over the step

  // The velocity reported while kinematic must not carry over: if the 5 along z survived the
  // switch, the body would drift and the last check on z would fail.
  body->SetIsKinematic(false);
  EXPECT_EQ(body->Velocity(), Vector3(0, 0, 0));  // starts from rest
  Steps(50);                                      // one second
  EXPECT_THAT(body->Velocity().y, FloatNear(-9.81f, 1e-3f));
  // Adding up fifty steps gives a fall of 9.81 × 0.02² × (1 + 2 + … + 50), about 5.0, so the bound
  // of 4.5 leaves some room.
  EXPECT_LT(body->GetTransform()->Position().y, 10 - 4.5f);
  EXPECT_THAT(body->GetTransform()->Position().z, FloatNear(1, 1e-4f));
}

TEST_F(RigidbodyTest, GravitySwitchAndWorldGravity) {
  Rigidbody* floating = MakeBall("Floating", {0, 10, 0});
  floating->SetUseGravity(false);
  Rigidbody* falling = MakeBall("Falling", {5, 10, 0});
  // Gravity is changed after both bodies exist, so the new value has to reach bodies already made.
  // Over one second it gives a speed of 2.
  Engine::Physics::SetGravity({0, -2, 0});
  Steps(50);
  // Compared without a tolerance: a body with no gravity and no velocity must not move even by
  // rounding.
  EXPECT_EQ(floating->GetTransform()->Position(), Vector3(0, 10, 0));
  EXPECT_THAT(falling->Velocity().y, FloatNear(-2, 1e-4f));
  // The floating body starts from rest here, so its speed after the next second is 2, whatever the
  // other body has gained by then.
  floating->SetUseGravity(true);
  Steps(50);
  EXPECT_THAT(floating->Velocity().y, FloatNear(-2, 1e-4f));
}

TEST_F(RigidbodyTest, EachFixedStepOfGameTimeIsOneStepOfTheSimulation) {
  // A second of 60 frames is 50 fixed steps of 0.02 s; at 100 steps a second the
  // same second gives the same speed, and drag is worked out for the shorter step.
  for (const double step : {0.02, 0.01}) {
    SCOPED_TRACE(step);
    Engine::Runtime::Reset();
    Engine::Time::SetFixedDeltaTime(step);
    Rigidbody* falling = MakeBall("Falling", {0, 100, 0});
    Rigidbody* slowed = MakeBall("Slowed", {5, 100, 0});
    // Without gravity and with velocity along x only, drag is the one thing that changes this
    // body's speed.
    slowed->SetUseGravity(false);
    slowed->SetDrag(0.5f);
    slowed->SetVelocity({10, 0, 0});
    Frames(60);
    EXPECT_THAT(falling->Velocity().y, FloatNear(-9.81f, 1e-3f));
    // Each step keeps 1 - 0.5 × step of the speed. At 0.02 that is 0.99 to the power 50, about
    // 6.05 left of 10; at 0.01 it is 0.995 to the power 100, about 6.06. The tolerance is small
    // enough to tell the two apart.
    EXPECT_THAT(slowed->Velocity().x, FloatNear(10 * std::pow(1 - 0.5f * static_cast<float>(step),
                                                              static_cast<float>(1 / step)),
                                                1e-3f));
  }
}

TEST_F(RigidbodyTest, TransformMovedByCodeTakesEffectNextStepAndKeepsVelocity) {
  Rigidbody* body = MakeBall("Runner", {0, 0, 0});
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  Steps(1);
  EXPECT_THAT(body->GetTransform()->Position().x, FloatNear(0.02f, 1e-5f));
  // The new pose is the starting point of the next step, which then adds 1 × 0.02, hence 5.02 and
  // not 5 or 0.04.
  body->GetTransform()->SetPosition({5, 2, 0});
  // Velocity is in world axes, so turning the body must leave it at (1, 0, 0).
  body->GetTransform()->SetEulerAngles({0, 90, 0});
  Steps(1);
  EXPECT_THAT(body->GetTransform()->Position().x, FloatNear(5.02f, 1e-5f));
  EXPECT_THAT(body->GetTransform()->Position().y, FloatNear(2, 1e-5f));
  EXPECT_THAT(body->Position().x, FloatNear(5.02f, 1e-5f));
  EXPECT_THAT(body->GetTransform()->EulerAngles().y, FloatNear(90, 1e-3f));
  EXPECT_EQ(body->Velocity(), Vector3(1, 0, 0));
}

TEST_F(RigidbodyTest, BodyUnderAMovedParentWritesItsWorldPose) {
  auto* parent = GameObject::Create("Stage");
  parent->GetTransform()->SetPosition({10, 0, 0});
  parent->GetTransform()->SetEulerAngles({0, 90, 0});
  Rigidbody* body = MakeBall("Drop", {10, 5, 3});
  // Parenting keeps the world pose, so the ball is still at (10, 5, 3) although its local position
  // changes. Ten steps at speed 1 then add 0.2 to the world z.
  body->GetTransform()->SetParent(parent->GetTransform());
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, 1});  // world +z
  Steps(10);
  const Vector3 p = body->GetTransform()->Position();
  EXPECT_THAT(p.x, FloatNear(10, 1e-4f));
  EXPECT_THAT(p.y, FloatNear(5, 1e-4f));
  EXPECT_THAT(p.z, FloatNear(3.2f, 1e-4f));
  // Local coordinates are the parent's: world +z is the parent's -x after its turn.
  EXPECT_THAT(body->GetTransform()->LocalPosition().x, FloatNear(-3.2f, 1e-4f));
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
  Rigidbody* upright = MakeBall("Runner", {0, 10, 0});
  // Gravity stays on for this body, so its y stays at exactly 10 only because that axis is frozen.
  upright->SetConstraints(RigidbodyConstraints::FreezeRotation |
                          RigidbodyConstraints::FreezePositionY);
  upright->AddTorque({0, 0, 100}, ForceMode::Impulse);
  upright->AddForce({3, 0, 0}, ForceMode::VelocityChange);
  // This ball is the control: it gets the same torque without constraints and has to spin, which
  // shows that the torque itself works.
  Rigidbody* free = MakeBall("Ball", {5, 10, 0});
  free->AddTorque({0, 0, 100}, ForceMode::Impulse);
  Steps(10);
  EXPECT_EQ(upright->AngularVelocity(), Vector3(0, 0, 0));
  EXPECT_EQ(upright->GetTransform()->Position().y, 10);
  EXPECT_THAT(upright->Velocity().x, FloatNear(3, 1e-4f));
  EXPECT_GT(free->AngularVelocity().z, 1);
  EXPECT_TRUE(upright->FreezeRotation());
  // Clearing the rotation freeze must take out just those flags and leave the position flag set
  // beside them.
  upright->SetFreezeRotation(false);
  EXPECT_EQ(upright->Constraints(), RigidbodyConstraints::FreezePositionY);
}

// The expected value is about 3.64. A smooth exponential decay would give about 3.68, so the
// tolerance pins down the per-step rule.
TEST_F(RigidbodyTest, DragTakesItsShareEachSecond) {
  Rigidbody* body = MakeBall("Ball", {0, 0, 0});
  body->SetUseGravity(false);
  body->SetDrag(1);
  body->SetVelocity({10, 0, 0});
  Steps(50);
  // (1 - 0.02 × 1) per step, fifty steps.
  EXPECT_THAT(body->Velocity().x, FloatNear(10 * std::pow(0.98f, 50.0f), 1e-3f));
}

TEST_F(RigidbodyTest, BadSettingsAreRefused) {
  Rigidbody* body = MakeBall("Ball", {0, 0, 0});
  body->SetMass(-1);
  // A refused mass leaves the previous value in place, here the 1 that a new body starts with.
  EXPECT_EQ(body->Mass(), 1);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[Rigidbody.SetMass]"));
}

TEST_F(RigidbodyTest, KinematicBodyPushesWhatIsInItsWay) {
  // The pusher is moved by code; the pushed ball must pick up its speed, which it only
  // does when the pusher moves through the simulation rather than jumping.
  auto* pusher = MakeBox("Pusher", {0, 0.5f, 0}, {1, 1, 1});
  auto* pusherBody = pusher->GetGameObject()->AddComponent<Rigidbody>();
  pusherBody->SetIsKinematic(true);
  // The ball starts just touching the box: the box face is at x = 0.5, and the ball's centre at
  // 1.0 less its radius is 0.5 too.
  Rigidbody* ball = MakeBall("Ball", {1.0f, 0.5f, 0}, 0.5f);
  ball->SetUseGravity(false);
  for (int i = 0; i < 20; ++i) {
    pusher->GetTransform()->Translate({0.1f, 0, 0});  // 5 per second
    Steps(1);
  }
  EXPECT_THAT(pusherBody->Velocity().x, FloatNear(5, 1e-3f));
  EXPECT_GT(ball->Velocity().x, 4);
  // Centres in contact are 1.0 apart, so 0.9 allows for a slight overlap but fails if the pusher
  // passes into or through the ball.
  EXPECT_GT(ball->GetTransform()->Position().x, pusher->GetTransform()->Position().x + 0.9f);
}

// Runs one fixed scenario from an empty world and returns each ball's position and velocity in
// turn, ball i at indexes 2i and 2i + 1. The values are copied out because the next call resets
// the engine and the bodies go with it.
std::vector<Vector3> RunPile() {
  Engine::Runtime::Reset();
  Testing::PhysicsTest::MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 12; ++i) {
    // The balls start one diameter apart in height and slightly offset sideways, so they fall onto
    // each other and the run is full of contacts. Ball 4, for example, starts at (0.3, 5, 0) with
    // velocity (2, 0, 0).
    balls.push_back(
        Testing::PhysicsTest::MakeBall("Ball", {0.3f * (i % 3), 1.0f + i, 0.2f * (i % 4)}));
    balls.back()->AddForce({0.5f * (i % 5), 0, -0.3f * (i % 2)}, ForceMode::VelocityChange);
  }
  for (int i = 0; i < 150; ++i)
    Engine::Runtime::Step(Engine::Time::FixedDeltaTime());
  std::vector<Vector3> out;
  for (Rigidbody* b : balls) {
    out.push_back(b->GetTransform()->Position());
    out.push_back(b->Velocity());
  }
  return out;
}

TEST_F(RigidbodyTest, SameInputsGiveTheSameRunBitForBit) {
  const auto first = RunPile();
  const auto second = RunPile();
  // An assertion that stops the test, because the loop below indexes both lists by the size of the
  // first.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(first[i], second[i]) << i;
  // The pile did move: the run is not trivially the same.
  EXPECT_NE(first[0], Vector3(0, 1, 0));
}

TEST_F(RigidbodyTest, ResetLeavesNothingInTheSimulation) {
  MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
  MakeBall("Ball", {0, 2, 0});
  MakeBox("Gate", {0, 2, 5}, {2, 2, 0.5f}, true);
  Steps(2);
  // Counts the ground without a body, the ball with its body and the trigger box as one object
  // each.
  EXPECT_EQ(Engine::Physics::SimulatedObjectCount(), 3);
  Engine::Runtime::Reset();
  // The count drops with the reset itself; no further step is needed to clear the simulation.
  EXPECT_EQ(Engine::Physics::SimulatedObjectCount(), 0);
  // A fresh world works as the first did.
  Rigidbody* ball = MakeBall("Ball", {0, 2, 0});
  Steps(1);
  EXPECT_EQ(Engine::Physics::SimulatedObjectCount(), 1);
  EXPECT_LT(ball->Velocity().y, 0);
}

TEST_F(RigidbodyTest, StateDumpShowsBodiesAndSettings) {
  Engine::Physics::IgnoreLayerCollision(Layer("PlayerHead"), Layer("Player"));
  MakeBall("Head", {0, 2, 0}, 0.5f, true);
  Rigidbody* drop = MakeBall("Drop", {1, 2, 0});
  drop->SetUseGravity(false);
  drop->SetVelocity({0, 0, 3});
  Steps(1);
  const auto physics = Engine::StateDump::Collect()["physics"];
  // The pair is given as PlayerHead, Player but listed as Player, PlayerHead, so the dump does not
  // follow the order of the call.
  EXPECT_EQ(physics["ignoredLayers"], Engine::Json::parse(R"([["Player", "PlayerHead"]])"));
  EXPECT_EQ(physics["colliders"], 2);
  ASSERT_EQ(physics["bodies"].size(), 2u);
  // Bodies are listed in the order they were made: Head first, then Drop.
  EXPECT_EQ(physics["bodies"][0]["name"], "Head");
  EXPECT_EQ(physics["bodies"][0]["kinematic"], true);
  EXPECT_EQ(physics["bodies"][1]["velocity"][2], 3.0);
  EXPECT_THAT(physics["bodies"][1]["position"][2].get<float>(), FloatNear(0.06f, 1e-5f));
}

TEST_F(RigidbodyTest, TemplatesDeclareBodiesAndColliders) {
  const auto doc = Engine::Template::FromText("head.json", R"({
    "objects": [ { "name": "Head", "layer": "PlayerHead", "position": [0, 3, 0],
      "components": [
        { "type": "Rigidbody", "fields": { "_mass": 2, "_isKinematic": true, "_useGravity": false,
                                          "_drag": 0.5, "_constraints": ["FreezeRotation", "FreezePositionX"] } },
        { "type": "SphereCollider", "fields": { "_radius": 0.75, "_center": [0, 0.5, 0] } } ],
      "children": [ { "name": "Obstacle", "layer": "PlayerHeadObstacleCollider",
        "components": [ { "type": "BoxCollider", "fields": { "_size": [1, 2, 3], "_isTrigger": true } },
                        { "type": "CapsuleCollider", "fields": { "_radius": 0.2, "_height": 1, "_direction": 2 } } ] } ] } ] })");
  ASSERT_TRUE(doc);
  GameObject* head = doc->Instantiate();
  ASSERT_TRUE(head);
  auto* body = head->GetComponent<Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->Mass(), 2);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(body->UseGravity());
  EXPECT_EQ(body->Drag(), 0.5f);
  EXPECT_EQ(body->Constraints(),
            RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
  auto* sphere = head->GetComponent<Engine::SphereCollider>();
  EXPECT_EQ(sphere->Radius(), 0.75f);
  EXPECT_EQ(sphere->Center(), Vector3(0, 0.5f, 0));
  auto* obstacle = head->GetTransform()->Find("Obstacle")->GetGameObject();
  auto* box = obstacle->GetComponent<Engine::BoxCollider>();
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(box->Size(), Vector3(1, 2, 3));
  EXPECT_EQ(obstacle->GetComponent<Engine::CapsuleCollider>()->Direction(), 2);
  // The child has no Rigidbody of its own, so its collider belongs to the one on its parent.
  EXPECT_EQ(box->AttachedRigidbody(), body);
  Steps(1);
  EXPECT_EQ(body->GetTransform()->Position(), Vector3(0, 3, 0));  // kinematic: stays

  const auto bad = Engine::Template::FromText("bad.json", R"({ "objects": [ { "name": "B",
    "components": [ { "type": "Rigidbody", "fields": { "_constraints": ["FreezeSideways"] } } ] } ] })");
  // The bad constraint may be refused on reading or on instantiating; the test accepts either, as
  // long as no object comes out and the log names both the file and the value.
  EXPECT_FALSE(bad && bad->Instantiate());
  EXPECT_TRUE(Logged(Engine::LogType::Error, "bad.json"));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "unknown constraint \"FreezeSideways\""));
}

}  // namespace
