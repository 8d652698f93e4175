// Colliders: sizes under their objects' world scale, centres, colliders on the objects
// below a body, enabling and disabling.

#include "engine/physics/collider.h"

#include <gmock/gmock.h>

#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using Engine::Collider;
using Engine::GameObject;
using Engine::Rigidbody;
using Engine::Vector3;
using Testing::ContactLog;
using ::testing::FloatNear;

class ColliderTest : public Testing::PhysicsTest {};

struct ScaleCase {
  const char* what;
  std::function<Collider*()> make;  // a static trigger at the origin, scale 1
  Vector3 scale;
  Vector3 probe;  // where a small ball sits: outside the unscaled shape
  bool reached;   // whether the scaled shape reaches it
};

TEST_F(ColliderTest, ShapesFollowTheirObjectsWorldScaleFromTheNextStep) {
  const auto sphere = [] {
    auto* s = MakeCollider<Engine::SphereCollider>("Shape", {0, 0, 0}, true);
    s->SetRadius(0.5f);
    return s;
  };
  const auto capsule = [](int axis) {
    return [axis] {
      auto* c = MakeCollider<Engine::CapsuleCollider>("Shape", {0, 0, 0}, true);
      c->SetRadius(0.5f);
      c->SetHeight(2);
      c->SetDirection(axis);
      return c;
    };
  };
  const auto box = [] { return MakeBox("Shape", {0, 0, 0}, {1, 2, 1}, true); };
  const auto offsetBox = [] {
    auto* b = MakeBox("Shape", {0, 0, 0}, {1, 1, 1}, true);
    b->SetCenter({0, 1, 0});  // scaled with the object: 2 up at scale 2
    return b;
  };
  // The probe has radius 0.05: it is reached when its centre is within 0.05 of the shape.
  const ScaleCase cases[] = {
      {"sphere: largest component", sphere, {1, 3, 1}, {1.5f, 0, 0}, true},
      {"sphere: not beyond it", sphere, {1, 3, 1}, {1.6f, 0, 0}, false},
      {"capsule y: height along y", capsule(1), {1, 2, 1}, {0, 2.0f, 0}, true},
      {"capsule y: tip at 2", capsule(1), {1, 2, 1}, {0, 2.1f, 0}, false},
      {"capsule y: radius from x and z", capsule(1), {1, 1, 3}, {1.5f, 0, 0}, true},
      {"capsule x: height along x", capsule(0), {2, 1, 1}, {2.0f, 0, 0}, true},
      {"capsule z: height along z", capsule(2), {1, 1, 2}, {0, 0, 2.0f}, true},
      {"box: each axis", box, {3, 1, 1}, {1.5f, 0, 0}, true},
      {"box: not beyond", box, {3, 1, 1}, {1.6f, 0, 0}, false},
      {"box: centre scaled too", offsetBox, {2, 2, 2}, {0, 3.0f, 0}, true},
      {"box: centre's far side", offsetBox, {2, 2, 2}, {0, 3.1f, 0}, false},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Runtime::Reset();
    Collider* shape = c.make();
    Rigidbody* probe = MakeBall("Probe", c.probe, 0.05f, true);
    Steps(2);
    ASSERT_TRUE(Log(shape).triggers.empty());
    shape->GetTransform()->SetLocalScale(c.scale);
    Steps(1);
    EXPECT_EQ(Log(shape).triggers.size(), c.reached ? 1u : 0u);
    EXPECT_EQ(Log(probe).triggers.size(), c.reached ? 1u : 0u);
  }
}

TEST_F(ColliderTest, GrowingHeadUnderABodyReachesFurtherNextStep) {
  // A head: a kinematic body at the root, the ball below it carries the sphere, and the
  // ball's scale is the head's size.
  auto* head = GameObject::Create("Head");
  head->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* ball = GameObject::Create("Ball", head->GetTransform());
  ball->GetTransform()->SetLocalPosition({0, 1, 0});
  ball->AddComponent<ContactLog>();
  ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
  auto* gate = MakeBox("Gate", {2.05f, 1, 0}, {0.2f, 2, 2}, true);
  Steps(2);
  EXPECT_TRUE(Log(gate).triggers.empty());
  for (float s = 1.2f; s <= 4.01f; s += 0.2f) {  // grows step by step, as charging does
    ball->GetTransform()->SetLocalScale({s, s, s});
    Steps(1);
    // radius 0.5 × s reaches the gate's face at x = 1.95 once s > 3.9
    EXPECT_EQ(Log(gate).triggers.size(), s > 3.9f ? 1u : 0u) << "scale " << s;
  }
  EXPECT_EQ(ball->GetComponent<Collider>()->AttachedRigidbody(), head->GetComponent<Rigidbody>());
}

TEST_F(ColliderTest, CollidersBelowABodyMoveWithItAndCarryIt) {
  // The body's own object has no collider; its child's sphere holds it up on the
  // ground, and a trigger on another child, on another layer, moves along.
  MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40}, false, "Map");
  auto* head = GameObject::Create("Head");
  head->GetTransform()->SetPosition({0, 2, 0});
  head->AddComponent<ContactLog>();
  auto* body = head->AddComponent<Rigidbody>();
  body->SetFreezeRotation(true);
  auto* ball = GameObject::Create("Ball", head->GetTransform());
  ball->GetTransform()->SetLocalPosition({0, 0.5f, 0});
  ball->SetLayer(Layer("PlayerHead"));
  ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
  auto* obstacle = GameObject::Create("Obstacle", head->GetTransform());
  obstacle->GetTransform()->SetLocalPosition({0, 0.5f, 0.8f});
  obstacle->SetLayer(Layer("PlayerHeadObstacleCollider"));
  obstacle->AddComponent<ContactLog>();
  auto* probe = obstacle->AddComponent<Engine::BoxCollider>();
  probe->SetSize({0.4f, 0.4f, 0.4f});
  probe->SetIsTrigger(true);
  // Items meet the head's obstacle collider, not its ball.
  auto* item = MakeBox("Item", {0, 0.5f, 2}, {2, 2, 0.5f}, true);
  Engine::Physics::IgnoreLayerCollision(Layer("PlayerHead"), Layer("Default"));

  Steps(100);  // falls and comes to rest on the ball
  EXPECT_THAT(head->GetTransform()->Position().y, FloatNear(0, 0.02f));
  EXPECT_EQ(probe->AttachedRigidbody(), body);
  body->SetVelocity({0, 0, 5});  // slides to a stop on the ground some 2.5 further
  Steps(60);
  // The obstacle collider met the item, and the item's, obstacle's and body's objects
  // were told; the body's object hears of its child's contact.
  ASSERT_EQ(Log(item).triggers.size(), 1u);
  EXPECT_EQ(Log(item).triggers[0].Get(), probe);
  EXPECT_EQ(Log(probe).triggers.size(), 1u);
  ASSERT_EQ(Log(body).triggers.size(), 1u);
  EXPECT_EQ(Log(body).triggers[0].Get(), item);
  EXPECT_THAT(obstacle->GetTransform()->Position().z,
              FloatNear(head->GetTransform()->Position().z + 0.8f, 1e-4f));
}

TEST_F(ColliderTest, DisabledColliderMeetsNothingAndEntersAgainWhenEnabled) {
  auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  Rigidbody* probe = MakeBall("Probe", {0, 0, 0}, 0.2f, true);
  Steps(1);
  EXPECT_EQ(Log(gate).triggers.size(), 1u);
  gate->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(Log(gate).triggers.size(), 1u);
  gate->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Log(gate).triggers.size(), 2u);
  probe->GetGameObject()->SetActive(false);
  Steps(2);
  probe->GetGameObject()->SetActive(true);
  Steps(1);
  EXPECT_EQ(Log(gate).triggers.size(), 3u);
}

TEST_F(ColliderTest, ColliderTakesTheBodyAddedAboveIt) {
  auto* ball = MakeCollider<Engine::SphereCollider>("Ball", {0, 5, 0});
  Steps(5);
  EXPECT_EQ(ball->AttachedRigidbody(), nullptr);
  EXPECT_EQ(ball->GetTransform()->Position().y, 5);  // static
  auto* body = ball->GetGameObject()->AddComponent<Rigidbody>();
  EXPECT_EQ(ball->AttachedRigidbody(), body);
  Steps(5);
  EXPECT_LT(ball->GetTransform()->Position().y, 5);
  Engine::Runtime::Destroy(body);
  Steps(1);
  EXPECT_EQ(ball->AttachedRigidbody(), nullptr);
  const float y = ball->GetTransform()->Position().y;
  Steps(5);
  EXPECT_EQ(ball->GetTransform()->Position().y, y);
}

TEST_F(ColliderTest, CapsuleRefusesAnUnknownAxis) {
  auto* capsule = MakeCollider<Engine::CapsuleCollider>("Runner", {0, 0, 0});
  capsule->SetDirection(3);
  EXPECT_EQ(capsule->Direction(), 1);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[CapsuleCollider.SetDirection]"));
}

}  // namespace
