// One physics step of a stage-sized world through the engine against the same world
// stepped by Bullet directly, as a ratio measured in one run: the two sides are timed
// alternately within every iteration, so a busy machine slows both alike.
//
// The world: a track of 100 floor tiles and 200 blocks along its sides (300 static
// colliders), 20 gates across it (static triggers) and 30 balls rolling down it (dynamic
// bodies). Both sides set Bullet up alike (statics asleep, bodies never sleeping, one
// step of 0.02 s) and both do what a game needs of a step: the poses of the balls read
// back and the trigger entries found. The engine side does it through its components:
// transforms, layers, notifications.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/alloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
using Engine::Vector3;

constexpr int kTiles = 100, kBlocks = 200, kGates = 20, kBalls = 30;
constexpr float kTileLength = 3, kTrackWidth = 6;
constexpr int kStepsPerRun = 250;  // then the balls start over, on both sides

struct Box {
  Vector3 centre, size;
};
struct Ball {
  Vector3 start, velocity;
};

// The same stage for both sides.
struct Stage {
  std::vector<Box> statics, gates;
  std::vector<Ball> balls;
  Stage() {
    for (int i = 0; i < kTiles; ++i)
      statics.push_back(
          {{0, -0.25f, kTileLength * static_cast<float>(i)}, {kTrackWidth, 0.5f, kTileLength}});
    for (int i = 0; i < kBlocks; ++i) {
      const float side = i % 2 ? 1 : -1;
      statics.push_back(
          {{side * (kTrackWidth * 0.5f + 0.5f), 0.5f, 1.5f * static_cast<float>(i / 2)},
           {1, 1, 1}});
    }
    for (int i = 0; i < kGates; ++i)
      gates.push_back({{0, 1.5f, 10.0f + 14.0f * static_cast<float>(i)}, {kTrackWidth, 3, 0.5f}});
    for (int i = 0; i < kBalls; ++i) {
      const float x = -2.0f + 0.8f * static_cast<float>(i % 6);
      balls.push_back(
          {{x, 0.6f + 0.3f * static_cast<float>(i % 3), 2.0f * static_cast<float>(i / 6)},
           {0.3f * static_cast<float>(i % 5) - 0.6f, 0, 6.0f + static_cast<float>(i % 7)}});
    }
  }
};

btVector3 Bt(Vector3 v) {
  return {v.x, v.y, v.z};
}

// ---- Bullet on its own --------------------------------------------------------

class PlainWorld {
 public:
  explicit PlainWorld(const Stage& stage)
      : _dispatcher(&_configuration),
        _world(&_dispatcher, &_broadphase, &_solver, &_configuration) {
    _world.setForceUpdateAllAabbs(false);
    _world.setGravity(btVector3(0, -9.81f, 0));
    for (const Box& b : stage.statics)
      AddStatic(b, false);
    for (const Box& b : stage.gates)
      AddStatic(b, true);
    _ball = std::make_unique<btSphereShape>(0.5f);
    for (const Ball& b : stage.balls) {
      btVector3 inertia;
      _ball->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, _ball.get(), inertia);
      info.m_startWorldTransform.setOrigin(Bt(b.start));
      auto body = std::make_unique<btRigidBody>(info);
      body->forceActivationState(DISABLE_DEACTIVATION);
      body->setDamping(0, 1 - std::pow(1 - 0.02f * 0.05f, 50.0f));
      _world.addRigidBody(body.get());
      _bodies.push_back(std::move(body));
    }
    _poses.resize(_bodies.size());
    Restart(stage);
  }
  ~PlainWorld() {
    for (auto& b : _bodies)
      _world.removeRigidBody(b.get());
    for (auto& o : _objects)
      _world.removeCollisionObject(o.get());
  }

  void Restart(const Stage& stage) {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
      btTransform t = btTransform::getIdentity();
      t.setOrigin(Bt(stage.balls[i].start));
      _bodies[i]->setWorldTransform(t);
      _bodies[i]->setInterpolationWorldTransform(t);
      _bodies[i]->setLinearVelocity(Bt(stage.balls[i].velocity));
      _bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
    }
  }

  // A step, the poses read back and the trigger entries found.
  void Step() {
    _world.stepSimulation(0.02f, 0);
    for (std::size_t i = 0; i < _bodies.size(); ++i)
      _poses[i] = _bodies[i]->getWorldTransform();
    _now.clear();
    for (int m = 0; m < _dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(m);
      if (manifold->getBody0()->hasContactResponse() && manifold->getBody1()->hasContactResponse())
        continue;
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        if (manifold->getContactPoint(p).getDistance() < 0) {
          _now.push_back(reinterpret_cast<std::uintptr_t>(manifold->getBody0()) ^
                         (reinterpret_cast<std::uintptr_t>(manifold->getBody1()) << 1));
          break;
        }
      }
    }
    std::sort(_now.begin(), _now.end());
    for (std::uintptr_t key : _now)
      if (!std::binary_search(_before.begin(), _before.end(), key)) ++entries;
    _before.swap(_now);
  }

  long long entries = 0;

 private:
  void AddStatic(const Box& b, bool trigger) {
    _shapes.push_back(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(_shapes.back().get());
    btTransform t = btTransform::getIdentity();
    t.setOrigin(Bt(b.centre));
    o->setWorldTransform(t);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->forceActivationState(ISLAND_SLEEPING);
    _world.addCollisionObject(o.get());
    _objects.push_back(std::move(o));
  }

  btDefaultCollisionConfiguration _configuration;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  btDiscreteDynamicsWorld _world;
  std::vector<std::unique_ptr<btCollisionShape>> _shapes;
  std::vector<std::unique_ptr<btCollisionObject>> _objects;
  std::unique_ptr<btSphereShape> _ball;
  std::vector<std::unique_ptr<btRigidBody>> _bodies;
  std::vector<btTransform> _poses;
  std::vector<std::uintptr_t> _now, _before;
};

// ---- through the engine -------------------------------------------------------

struct EntryCounter : Engine::Component {
  static inline long long entries = 0;
  void OnTriggerEnter(Engine::Collider&) override { ++entries; }
};

std::vector<Engine::Rigidbody*> BuildEngineStage(const Stage& stage) {
  auto* track = Engine::GameObject::Create("Track");
  for (const Box& b : stage.statics) {
    auto* go = Engine::GameObject::Create("Block", track->GetTransform());
    go->GetTransform()->SetLocalPosition(b.centre);
    go->AddComponent<Engine::BoxCollider>()->SetSize(b.size);
  }
  for (const Box& b : stage.gates) {
    auto* go = Engine::GameObject::Create("Gate", track->GetTransform());
    go->GetTransform()->SetLocalPosition(b.centre);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    box->SetSize(b.size);
    box->SetIsTrigger(true);
  }
  std::vector<Engine::Rigidbody*> balls;
  for (std::size_t i = 0; i < stage.balls.size(); ++i) {
    auto* go = Engine::GameObject::Create("Ball");
    go->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
    go->AddComponent<EntryCounter>();
    balls.push_back(go->AddComponent<Engine::Rigidbody>());
  }
  return balls;
}

void RestartEngineStage(const Stage& stage, const std::vector<Engine::Rigidbody*>& balls) {
  for (std::size_t i = 0; i < balls.size(); ++i) {
    balls[i]->GetTransform()->SetPositionAndRotation(stage.balls[i].start,
                                                     Engine::Quaternion(1, 0, 0, 0));
    balls[i]->SetVelocity(stage.balls[i].velocity);
    balls[i]->SetAngularVelocity({0, 0, 0});
  }
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The stage built on both sides, the balls at their starts.
struct BothSides {
  Stage stage;
  std::vector<Engine::Rigidbody*> balls;
  std::unique_ptr<PlainWorld> plain;
  BothSides() {
    Engine::Runtime::Reset();
    EntryCounter::entries = 0;
    balls = BuildEngineStage(stage);
    RestartEngineStage(stage, balls);
    plain = std::make_unique<PlainWorld>(stage);
  }
  ~BothSides() { Engine::Runtime::Reset(); }
};

void BM_PhysicsStepRatio(benchmark::State& state) {
  BothSides sides;
  const Stage& stage = sides.stage;
  PlainWorld& plain = *sides.plain;
  const double dt = Engine::Time::FixedDeltaTime();

  double engine = 0, baseline = 0;
  int step = 0;
  for (auto _ : state) {
    if (++step % kStepsPerRun == 0) {
      RestartEngineStage(stage, sides.balls);
      plain.Restart(stage);
    }
    const auto t0 = Clock::now();
    Engine::Runtime::Step(dt);  // one frame of exactly one fixed step
    const auto t1 = Clock::now();
    plain.Step();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    engine += Seconds(t1 - t0);
    baseline += Seconds(t2 - t1);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ratio"] = engine / baseline;
  state.counters["engine_us"] = 1e6 * engine / n;
  state.counters["bullet_us"] = 1e6 * baseline / n;
  // Both sides saw the balls pass the gates (each entry is told to both colliders).
  state.counters["entries_per_step"] = static_cast<double>(EntryCounter::entries) / n;
  state.counters["plain_entries_per_step"] = static_cast<double>(plain.entries) / n;
}
RUNNER_BENCHMARK(BM_PhysicsStepRatio)->Iterations(5000);

// Heap allocations in steady steps of the same world, engine and Bullet alone.
void BM_PhysicsStepAllocations(benchmark::State& state) {
  BothSides sides;
  PlainWorld& plain = *sides.plain;
  const double dt = Engine::Time::FixedDeltaTime();
  for (int i = 0; i < kStepsPerRun / 2; ++i) {  // pools and lists reach their size
    Engine::Runtime::Step(dt);
    plain.Step();
  }
  std::size_t engineAllocations = 0, plainAllocations = 0, steps = 0;
  for (auto _ : state) {
    Testing::allocations = 0;
    Testing::countAllocations = true;
    Engine::Runtime::Step(dt);
    Testing::countAllocations = false;
    engineAllocations += Testing::allocations.load();
    Testing::allocations = 0;
    Testing::countAllocations = true;
    plain.Step();
    Testing::countAllocations = false;
    plainAllocations += Testing::allocations.load();
    ++steps;
  }
  state.counters["engine_allocations_per_step"] =
      static_cast<double>(engineAllocations) / static_cast<double>(steps);
  state.counters["bullet_allocations_per_step"] =
      static_cast<double>(plainAllocations) / static_cast<double>(steps);
  Bench::CheckGoal(state, engineAllocations <= plainAllocations,
                   "physics steps allocate no more than Bullet's own");
}
RUNNER_BENCHMARK(BM_PhysicsStepAllocations)->Iterations(100);

}  // namespace
