#pragma once
// A clean engine and default physics settings for each physics test, a builder for
// small worlds, and a component that notes the contacts its object is told about.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/engine_fixture.h"

namespace Testing {

// Every notification of every ContactLog, in order: "receiver<-other".
inline std::vector<std::string> contactNotes;

struct ContactLog : Engine::Component {
  std::vector<Engine::Ref<Engine::Collider>> triggers;
  std::vector<Engine::Collision> collisions;
  void OnTriggerEnter(Engine::Collider& other) override {
    triggers.emplace_back(&other);
    contactNotes.push_back(Name() + "<-" + other.Name());
  }
  void OnCollisionEnter(const Engine::Collision& collision) override {
    collisions.push_back(collision);
    contactNotes.push_back(Name() + "<-" +
                           (collision.GetCollider() ? collision.GetCollider()->Name() : "?"));
  }
};

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Physics::ResetSettings();
    contactNotes.clear();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Engine::Physics::ResetSettings();
  }

 public:
  // Frames of exactly one fixed step each.
  static void Steps(int count) {
    for (int i = 0; i < count; ++i)
      Engine::Runtime::Step(Engine::Time::FixedDeltaTime());
  }
  static int Layer(const char* name) { return Engine::LayerMask::NameToLayer(name); }

  // An object at `position` with a collider of type C (and a contact log).
  template <class C>
  static C* MakeCollider(const std::string& name, Engine::Vector3 position, bool trigger = false,
                         const char* layer = "Default") {
    auto* go = Engine::GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    go->SetLayer(Layer(layer));
    go->AddComponent<ContactLog>();
    auto* c = go->AddComponent<C>();
    c->SetIsTrigger(trigger);
    return c;
  }
  static Engine::BoxCollider* MakeBox(const std::string& name, Engine::Vector3 position,
                                      Engine::Vector3 size, bool trigger = false,
                                      const char* layer = "Default") {
    auto* box = MakeCollider<Engine::BoxCollider>(name, position, trigger, layer);
    box->SetSize(size);
    return box;
  }
  // A body with a sphere: dynamic unless `kinematic`.
  static Engine::Rigidbody* MakeBall(const std::string& name, Engine::Vector3 position,
                                     float radius = 0.5f, bool kinematic = false,
                                     const char* layer = "Default", bool trigger = false) {
    auto* sphere = MakeCollider<Engine::SphereCollider>(name, position, trigger, layer);
    sphere->SetRadius(radius);
    auto* body = sphere->GetGameObject()->AddComponent<Engine::Rigidbody>();
    body->SetIsKinematic(kinematic);
    return body;
  }
  static ContactLog& Log(Engine::Component* c) { return *c->GetComponent<ContactLog>(); }
};

}  // namespace Testing
