// Contact notifications: trigger entries once per entry, the layer matrix, who meets
// whom, solid contacts with their points, and no late notifications for colliders that
// went during the step or the delivery.

#include <gmock/gmock.h>

#include <functional>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using Engine::Collider;
using Engine::Collision;
using Engine::Component;
using Engine::GameObject;
using Engine::Physics;
using Engine::Rigidbody;
using Engine::Vector3;
using Testing::ContactLog;
using Testing::contactNotes;
using ::testing::ElementsAre;
using ::testing::FloatNear;

class ContactTest : public Testing::PhysicsTest {};

TEST_F(ContactTest, TriggerEnterArrivesOncePerEntry) {
  auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  Rigidbody* ball = MakeBall("Ball", {-3, 0, 0}, 0.25f, true);
  Engine::Transform* t = ball->GetTransform();
  const auto travel = [&](float dx, int steps) {
    for (int i = 0; i < steps; ++i) {
      t->Translate({dx, 0, 0});
      Steps(1);
    }
  };
  travel(0.25f, 8);  // to x = -1: inside since x = -1.25
  EXPECT_EQ(Log(gate).triggers.size(), 1u);
  travel(0.25f, 8);  // through and out at x = 1.25, on to 1
  travel(0.25f, 4);  // out to 2
  EXPECT_EQ(Log(gate).triggers.size(), 1u);
  travel(-0.25f, 8);  // back in
  ASSERT_EQ(Log(gate).triggers.size(), 2u);
  EXPECT_EQ(Log(gate).triggers[1].Get(), ball->GetComponent<Collider>());
  ASSERT_EQ(Log(ball).triggers.size(), 2u);
  EXPECT_EQ(Log(ball).triggers[0].Get(), gate);
  EXPECT_TRUE(Log(gate).collisions.empty());
}

// A long overlap stays one entry while many other pairs begin and end beside it; a gate
// passed long ago is entered anew when the ball comes back to it.
TEST_F(ContactTest, ALongOverlapIsToldOnceWhileManyPairsComeAndGo) {
  constexpr int kGates = 40;
  auto* zone = MakeBox("Zone", {30, 0, 0}, {80, 4, 4}, true);
  std::vector<Engine::BoxCollider*> gates;
  for (int i = 0; i < kGates; ++i)
    gates.push_back(MakeBox("Gate", {1.5f * static_cast<float>(i), 0, 0}, {0.5f, 2, 2}, true));
  Rigidbody* ball = MakeBall("Ball", {-1, 0, 0}, 0.25f, true);
  Engine::Transform* t = ball->GetTransform();
  for (int i = 0; i < 4 * 1.5f * kGates; ++i) {
    t->Translate({0.25f, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(Log(zone).triggers.size(), 1u);
  for (int i = 0; i < kGates; ++i)
    EXPECT_EQ(Log(gates[static_cast<std::size_t>(i)]).triggers.size(), 1u) << "gate " << i;
  EXPECT_EQ(Log(ball).triggers.size(), static_cast<std::size_t>(kGates) + 1);

  t->SetPosition({0, 0, 0});  // back on the first gate, still in the zone
  Steps(1);
  EXPECT_EQ(Log(gates[0]).triggers.size(), 2u);
  EXPECT_EQ(Log(zone).triggers.size(), 1u);
}

// A trigger pair that keeps still for a while is looked at again as soon as either side
// changes its size or its place by a little that brings the two together, also a
// sphere whose radius changes in place; a still overlap is told once, and again after
// the ball left and came back.
TEST_F(ContactTest, AStillPairNoticesEveryChangeOfSizeOrPlace) {
  using Change = void (*)(Engine::BoxCollider* gate, Rigidbody* ball);
  struct Case {
    const char* change;
    Change apply;
  } cases[] = {
      {"the ball's radius grows",
       [](Engine::BoxCollider*, Rigidbody* ball) {
         ball->GetComponent<Engine::SphereCollider>()->SetRadius(0.6f);
       }},
      {"the ball's object grows",
       [](Engine::BoxCollider*, Rigidbody* ball) {
         ball->GetTransform()->SetLocalScale({1.2f, 1.2f, 1.2f});
       }},
      {"the gate grows",
       [](Engine::BoxCollider* gate, Rigidbody*) { gate->SetSize({2.2f, 2, 2}); }},
      {"the gate moves to the ball",
       [](Engine::BoxCollider* gate, Rigidbody*) {
         gate->GetTransform()->SetPosition({0.1f, 0, 0});
       }},
      {"the ball moves to the gate",
       [](Engine::BoxCollider*, Rigidbody* ball) {
         ball->GetTransform()->SetPosition({1.45f, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Engine::Runtime::Reset();
    // 0.05 apart: near enough for Bullet to look at the pair every step.
    auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
    Rigidbody* ball = MakeBall("Ball", {1.55f, 0, 0}, 0.5f, true);
    Steps(10);
    ASSERT_TRUE(Log(gate).triggers.empty());
    c.apply(gate, ball);
    Steps(2);
    EXPECT_EQ(Log(gate).triggers.size(), 1u);
  }

  Engine::Runtime::Reset();
  auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  Rigidbody* ball = MakeBall("Ball", {1.45f, 0, 0}, 0.5f, true, "Default", true);
  Steps(10);
  EXPECT_EQ(Log(gate).triggers.size(), 1u);
  ball->GetTransform()->SetPosition({1.6f, 0, 0});
  Steps(10);
  ball->GetTransform()->SetPosition({1.45f, 0, 0});
  Steps(2);
  EXPECT_EQ(Log(gate).triggers.size(), 2u);
  EXPECT_EQ(Log(ball).triggers.size(), 2u);
}

struct LayerCase {
  const char* ballLayer;
  const char* gateLayer;
  const char* ignoreA;  // a pair to ignore, or null
  const char* ignoreB;
  bool meet;
};

TEST_F(ContactTest, TriggersMeetOnlyBetweenLayersThatMeet) {
  const LayerCase cases[] = {
      {"Player", "Default", nullptr, nullptr, true},
      {"Player", "Default", "Player", "Default", false},
      {"Player", "Default", "Default", "Player", false},  // either order
      {"Player", "Default", "Player", "Enemy", true},
      {"Enemy", "Enemy", "Enemy", "Enemy", false},
      {"PlayerHeadObstacleCollider", "Map", "PlayerHead", "Map", true},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(std::string(c.ballLayer) + " with " + c.gateLayer);
    Engine::Runtime::Reset();
    Physics::ResetSettings();
    if (c.ignoreA) Physics::IgnoreLayerCollision(Layer(c.ignoreA), Layer(c.ignoreB));
    auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true, c.gateLayer);
    Rigidbody* ball = MakeBall("Ball", {0, 0, 0}, 0.25f, true, c.ballLayer);
    Steps(2);
    EXPECT_EQ(Log(gate).triggers.size(), c.meet ? 1u : 0u);
    EXPECT_EQ(Log(ball).triggers.size(), c.meet ? 1u : 0u);
  }
}

// A static trigger left alone for many steps is followed again as soon as it, an object
// above it or its layer changes, long after it was placed. The gate starts 8 from the
// ball (top at x 4, middle 4 further, the gate at the middle's place) or on it on a
// layer the ball's does not meet; each change makes them meet.
TEST_F(ContactTest, AStillTriggerFollowsLateMovesAboveItAndLayerChanges) {
  using Change = void (*)(GameObject* top, GameObject* middle, GameObject* gate);
  struct Case {
    const char* change;
    Change apply;
    bool onTheBallOnAnotherLayer;
  } cases[] = {
      {"the gate moved",
       [](GameObject*, GameObject*, GameObject* gate) {
         gate->GetTransform()->SetLocalPosition({-8, 0, 0});
       },
       false},
      {"the object above it moved",
       [](GameObject*, GameObject* middle, GameObject*) {
         middle->GetTransform()->SetLocalPosition({-4, 0, 0});
       },
       false},
      {"the top object turned half round",
       [](GameObject* top, GameObject*, GameObject*) {
         top->GetTransform()->SetLocalEulerAngles({0, 180, 0});
       },
       false},
      {"the gate moved to a layer the ball's meets",
       [](GameObject*, GameObject*, GameObject* gate) { gate->SetLayer(Layer("Default")); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Engine::Runtime::Reset();
    Physics::ResetSettings();
    Physics::IgnoreLayerCollision(Layer("Player"), Layer("Enemy"));
    GameObject* top = GameObject::Create("Top");
    top->GetTransform()->SetPosition({4, 0, 0});
    GameObject* middle = GameObject::Create("Middle", top->GetTransform());
    middle->GetTransform()->SetLocalPosition({4, 0, 0});
    auto* gate = MakeBox("Gate", {0, 0, 0}, {1, 1, 1}, true,
                         c.onTheBallOnAnotherLayer ? "Enemy" : "Default");
    gate->GetTransform()->SetParent(middle->GetTransform(), false);
    if (c.onTheBallOnAnotherLayer) gate->GetTransform()->SetLocalPosition({-8, 0, 0});
    Rigidbody* ball = MakeBall("Ball", {0, 0, 0}, 0.25f, true, "Player");
    Steps(20);
    ASSERT_TRUE(Log(ball).triggers.empty());
    c.apply(top, middle, gate->GetGameObject());
    Steps(2);
    EXPECT_EQ(Log(ball).triggers.size(), 1u);
  }
}

TEST_F(ContactTest, LayerMatrixIsSymmetricAndChangesApplyToOverlapsThere) {
  const int player = Layer("Player"), map = Layer("Map");
  Physics::IgnoreLayerCollision(player, map);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(map, player));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(player, player));

  auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true, "Map");
  MakeBall("Ball", {0, 0, 0}, 0.25f, true, "Player");
  Steps(3);
  EXPECT_TRUE(Log(gate).triggers.empty());
  Physics::IgnoreLayerCollision(player, map, false);
  Steps(1);
  EXPECT_EQ(Log(gate).triggers.size(), 1u);

  Physics::IgnoreLayerCollision(player, 32);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[Physics.IgnoreLayerCollision]"));
}

TEST_F(ContactTest, IgnoredLayersPassThroughSolidsPartByPart) {
  // One body, two solid parts on different layers: the lower part's layer ignores the
  // ground, so the body comes to rest on its upper part.
  auto* ground = MakeBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, "Map");
  Physics::IgnoreLayerCollision(Layer("Enemy"), Layer("Map"));
  auto* root = GameObject::Create("Body");
  root->GetTransform()->SetPosition({0, 3, 0});
  auto* body = root->AddComponent<Rigidbody>();
  body->SetFreezeRotation(true);
  auto* lower = GameObject::Create("Lower", root->GetTransform());
  lower->SetLayer(Layer("Enemy"));
  lower->GetTransform()->SetLocalPosition({0, -1, 0});
  lower->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
  auto* upper = GameObject::Create("Upper", root->GetTransform());
  upper->SetLayer(Layer("Player"));
  auto* touching = upper->AddComponent<Engine::SphereCollider>();
  touching->SetRadius(0.5f);
  Steps(150);
  EXPECT_THAT(root->GetTransform()->Position().y, FloatNear(0.5f, 0.02f));
  // The ground was told which part touched it, and of the body it belongs to.
  ASSERT_EQ(Log(ground).collisions.size(), 1u);
  EXPECT_EQ(Log(ground).collisions[0].GetCollider(), touching);
  EXPECT_EQ(Log(ground).collisions[0].GetRigidbody(), body);
}

struct MeetCase {
  const char* what;
  bool aTrigger, aBody;      // a: at the origin
  bool bTrigger, bBody;      // b: overlapping a, kinematic when a body
  int triggers, collisions;  // notifications a gets
};

TEST_F(ContactTest, WhoMeetsWhom) {
  const MeetCase cases[] = {
      {"static trigger, static trigger", true, false, true, false, 0, 0},
      {"static trigger, static solid", true, false, false, false, 0, 0},
      {"static trigger, body's trigger", true, false, true, true, 1, 0},
      {"static trigger, body's solid", true, false, false, true, 1, 0},
      {"static solid, body's trigger", false, false, true, true, 1, 0},
      {"static solid, kinematic solid", false, false, false, true, 0, 0},
      {"kinematic trigger, kinematic solid", true, true, false, true, 1, 0},
  };
  for (const MeetCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Runtime::Reset();
    auto* a = MakeBox("A", {0, 0, 0}, {2, 2, 2}, c.aTrigger);
    if (c.aBody) a->GetGameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* b = MakeBox("B", {0.5f, 0, 0}, {1, 1, 1}, c.bTrigger);
    if (c.bBody) b->GetGameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(2);
    EXPECT_EQ(static_cast<int>(Log(a).triggers.size()), c.triggers);
    EXPECT_EQ(static_cast<int>(Log(a).collisions.size()), c.collisions);
  }
}

TEST_F(ContactTest, SolidContactReportsWhereAndHowTheBodiesMet) {
  auto* ground = MakeBox("Ground", {0, -0.5f, 0}, {8, 1, 8});
  Rigidbody* ball = MakeBall("Ball", {1.5f, 1.0f, -0.5f}, 0.5f);
  Steps(60);
  ASSERT_EQ(Log(ball).collisions.size(), 1u);  // once, though it rests there since
  ASSERT_EQ(Log(ground).collisions.size(), 1u);

  const Collision& hit = Log(ball).collisions[0];
  EXPECT_EQ(hit.GetCollider(), ground);
  EXPECT_EQ(hit.GetRigidbody(), nullptr);
  EXPECT_EQ(hit.GetGameObject(), ground->GetGameObject());
  ASSERT_GE(hit.ContactCount(), 1);
  for (const auto& cp : hit.Contacts()) {
    EXPECT_THAT(cp.point.x, FloatNear(1.5f, 0.02f));
    EXPECT_THAT(cp.point.y, FloatNear(0, 0.02f));
    EXPECT_THAT(cp.point.z, FloatNear(-0.5f, 0.02f));
    EXPECT_THAT(cp.normal.y, FloatNear(1, 1e-3f));  // from the ground towards the ball
    EXPECT_LT(cp.separation, 0.011f);
  }
  // It fell about 0.5 before touching: some 3 units per second downwards.
  EXPECT_GT(hit.RelativeVelocity().y, 2.5f);
  EXPECT_LT(hit.RelativeVelocity().y, 3.5f);

  const Collision& felt = Log(ground).collisions[0];
  EXPECT_EQ(felt.GetCollider(), ball->GetComponent<Collider>());
  EXPECT_EQ(felt.GetRigidbody(), ball);
  EXPECT_THAT(felt.GetContact(0).normal.y, FloatNear(-1, 1e-3f));
  EXPECT_THAT(felt.RelativeVelocity().y, FloatNear(-hit.RelativeVelocity().y, 1e-5f));
  EXPECT_TRUE(Log(ball).triggers.empty());
}

// Does something to its own object when told of a contact, or in its physics step.
struct Saboteur : Component {
  std::function<void(Saboteur&)> onContact, onFixedUpdate;
  void OnTriggerEnter(Collider&) override {
    if (onContact) onContact(*this);
  }
  void FixedUpdate() override {
    if (onFixedUpdate) onFixedUpdate(*this);
  }
};

struct GoneCase {
  const char* what;
  std::function<void(Saboteur&)> act;
};

const GoneCase kWaysToGo[] = {
    {"object destroyed", [](Saboteur& s) { Engine::Runtime::Destroy(s.GetGameObject()); }},
    {"collider destroyed",
     [](Saboteur& s) { Engine::Runtime::Destroy(s.GetComponent<Engine::SphereCollider>()); }},
    {"collider disabled", [](Saboteur& s) { s.GetComponent<Collider>()->SetEnabled(false); }},
    {"object deactivated", [](Saboteur& s) { s.GetGameObject()->SetActive(false); }},
};

TEST_F(ContactTest, BodyGoneBeforeTheStepIsNotNotified) {
  for (const GoneCase& c : kWaysToGo) {
    SCOPED_TRACE(c.what);
    Engine::Runtime::Reset();
    contactNotes.clear();
    MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
    Rigidbody* ball = MakeBall("Ball", {0, 0, 0}, 0.25f);
    ball->SetUseGravity(false);
    ball->GetGameObject()->AddComponent<Saboteur>()->onFixedUpdate = c.act;
    Steps(2);
    EXPECT_THAT(contactNotes, ElementsAre());
  }
  // Without the saboteur both sides hear of it.
  Engine::Runtime::Reset();
  contactNotes.clear();
  MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  MakeBall("Ball", {0, 0, 0}, 0.25f)->SetUseGravity(false);
  Steps(2);
  EXPECT_THAT(contactNotes, ElementsAre("Gate<-Ball", "Ball<-Gate"));
}

TEST_F(ContactTest, ColliderGoneEarlierInTheDeliveryHearsNoMore) {
  for (const GoneCase& c : kWaysToGo) {
    SCOPED_TRACE(c.what);
    Engine::Runtime::Reset();
    contactNotes.clear();
    // The ball enters three gates in one step; at its first notification it goes.
    for (int i = 0; i < 3; ++i)
      MakeBox("Gate", {0.2f * static_cast<float>(i), 0, 0}, {2, 2, 2}, true);
    Rigidbody* ball = MakeBall("Ball", {0, 0, 0}, 0.25f);
    ball->SetUseGravity(false);
    ball->GetGameObject()->AddComponent<Saboteur>()->onContact = c.act;
    Steps(1);
    EXPECT_THAT(contactNotes, ElementsAre("Gate<-Ball", "Ball<-Gate"));
  }
}

// A handler a component's type inherits from a base it derives from is its own.
struct InheritedLog : ContactLog {};

TEST_F(ContactTest, ComponentsWithInheritedHandlersAreTold) {
  auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  auto* ground = MakeBox("Ground", {0, -3.5f, 0}, {4, 1, 4});
  Rigidbody* ball = MakeBall("Ball", {0, -2.5f, 0}, 0.5f);
  gate->GetGameObject()->AddComponent<InheritedLog>();
  ground->GetGameObject()->AddComponent<InheritedLog>();
  Steps(2);
  EXPECT_EQ(gate->GetComponent<InheritedLog>()->triggers.size(), 0u);  // the ball is below
  ASSERT_EQ(ground->GetComponent<InheritedLog>()->collisions.size(), 1u);
  ball->GetTransform()->SetPosition({0, 0, 0});
  ball->SetUseGravity(false);
  Steps(1);
  ASSERT_EQ(gate->GetComponent<InheritedLog>()->triggers.size(), 1u);
  EXPECT_EQ(gate->GetComponent<InheritedLog>()->triggers[0].Get(), ball->GetComponent<Collider>());
}

TEST_F(ContactTest, DisabledComponentsAreNotTold) {
  auto* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  Log(gate).SetEnabled(false);
  Rigidbody* ball = MakeBall("Ball", {0, 0, 0}, 0.25f, true);
  Steps(1);
  EXPECT_TRUE(Log(gate).triggers.empty());
  EXPECT_EQ(Log(ball).triggers.size(), 1u);
}

}  // namespace

namespace {

// The arrangement the game's runner and head use: a dynamic runner on the track
// carries a kinematic head below its head point; the head's ball meets enemies, its
// obstacle collider meets items; thrown, the head becomes dynamic and rolls on.
TEST_F(ContactTest, RunnerCarriesItsHeadThroughAGateThenThrowsIt) {
  for (const auto& [a, b] :
       {std::pair{"Player", "PlayerHead"}, std::pair{"Player", "PlayerHeadObstacleCollider"},
        std::pair{"PlayerHeadObstacleCollider", "Map"}})
    Physics::IgnoreLayerCollision(Layer(a), Layer(b));
  auto* track = MakeBox("Track", {0, -0.5f, 50}, {6, 1, 100}, false, "Map");

  auto* runner = GameObject::Create("Runner");
  runner->SetLayer(Layer("Player"));
  auto* runnerBody = runner->AddComponent<Rigidbody>();
  runnerBody->SetFreezeRotation(true);
  auto* capsule = runner->AddComponent<Engine::CapsuleCollider>();
  capsule->SetCenter({0, 1, 0});
  capsule->SetRadius(0.4f);
  auto* headPoint = GameObject::Create("HeadPoint", runner->GetTransform());
  headPoint->GetTransform()->SetLocalPosition({0, 2.6f, 0});

  auto* head = GameObject::Create("Head", headPoint->GetTransform());
  head->AddComponent<ContactLog>();
  auto* headBody = head->AddComponent<Rigidbody>();
  headBody->SetIsKinematic(true);
  auto* ball = GameObject::Create("Ball", head->GetTransform());
  ball->SetLayer(Layer("PlayerHead"));
  auto* sphere = ball->AddComponent<Engine::SphereCollider>();
  auto* obstacle = GameObject::Create("Obstacle", head->GetTransform());
  obstacle->SetLayer(Layer("PlayerHeadObstacleCollider"));
  auto* probe = obstacle->AddComponent<Engine::SphereCollider>();
  probe->SetIsTrigger(true);

  auto* gate = MakeBox("Gate", {0, 2.8f, 5}, {6, 1, 0.5f}, true);
  auto* enemy = MakeBox("Enemy", {0, 0.5f, 25}, {6, 1, 1}, true, "Enemy");
  enemy->GetGameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);

  for (int i = 0; i < 90; ++i) {  // runs 9 forward, through the gate
    runner->GetTransform()->Translate({0, 0, 0.1f});
    Frames(1);
  }
  EXPECT_THAT(runner->GetTransform()->Position().y, FloatNear(0, 0.02f));
  EXPECT_THAT(head->GetTransform()->Position().z, FloatNear(9, 0.02f));
  EXPECT_THAT(headBody->Position().z, FloatNear(head->GetTransform()->Position().z, 0.15f));
  // Both of the head's colliders passed the gate once, and the head heard of both.
  std::vector<Collider*> atGate;
  for (const auto& c : Log(gate).triggers)
    atGate.push_back(c.Get());
  EXPECT_THAT(atGate, ::testing::UnorderedElementsAre(sphere, probe));
  EXPECT_EQ(Log(headBody).triggers.size(), 2u);
  EXPECT_TRUE(Log(track).collisions.size() >= 1u);  // the runner landed on it

  // The throw: dynamic, an impulse forward, out from under the runner.
  headBody->SetIsKinematic(false);
  headBody->AddForce({0, 1.5f, 15}, Engine::ForceMode::Impulse);
  head->GetTransform()->SetParent(nullptr);
  Frames(90);
  EXPECT_GT(head->GetTransform()->Position().z, 25);
  EXPECT_THAT(head->GetTransform()->Position().y, FloatNear(0.5f, 0.05f));  // rolling
  std::vector<Collider*> atEnemy;
  for (const auto& c : Log(enemy).triggers) atEnemy.push_back(c.Get());
  EXPECT_THAT(atEnemy, ::testing::UnorderedElementsAre(sphere, probe));
  // The ball's landing reached the head's object, naming the track.
  ASSERT_FALSE(Log(headBody).collisions.empty());
  EXPECT_EQ(Log(headBody).collisions[0].GetCollider(), track);
  EXPECT_THAT(runner->GetTransform()->Position().z, FloatNear(9, 0.02f));
}

}  // namespace
