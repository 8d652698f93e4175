#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btEmptyCollisionAlgorithm.h>
#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Detail {
namespace {

// Solid colliders count as touching from this gap on (Bullet keeps contact points a
// little before the surfaces meet); triggers only once the shapes overlap.
constexpr float kContactOffset = 0.01f;
constexpr float kMinExtent = 1e-4f;
constexpr std::size_t kPartsReserved = 4;
constexpr unsigned kAllLayers = 0xffffffffu;

const ObjectTag* TagOf(const btCollisionObject* object) {
  return static_cast<const ObjectTag*>(object->getUserPointer());
}

// Whether two collision objects may touch at all (the leaves are checked again, layer by
// layer, when Bullet pairs up the parts of compound shapes).
bool Meet(const ObjectTag& a, const ObjectTag& b) {
  if (a.body && a.body == b.body) return false;  // parts of one body
  if (!a.body && !b.body) return false;          // two statics
  if ((a.layers & b.meets) == 0) return false;
  if (a.trigger || b.trigger) return (a.solid || a.trigger) && (b.solid || b.trigger);
  return a.solid && b.solid && (a.dynamic || b.dynamic);
}

class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && Meet(*a, *b);
  }
};

// The shape and pose of one side of a pair, as its contact work reads them.
struct SideInput {
  btTransform pose = btTransform::getIdentity();
  btVector3 dims{0, 0, 0}, scaling{0, 0, 0};
  const btCollisionShape* shape = nullptr;
  btScalar margin = 0;
  int type = -1, axis = -1;
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool IsSimpleConvex(const btCollisionShape* shape) {
  const int type = shape->getShapeType();
  return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE ||
         type == CAPSULE_SHAPE_PROXYTYPE;
}

SideInput InputOf(const btCollisionObjectWrapper& w) {
  const auto* shape = static_cast<const btConvexInternalShape*>(w.getCollisionShape());
  SideInput in;
  in.pose = w.getWorldTransform();
  in.dims = shape->getImplicitShapeDimensions();
  in.scaling = shape->getLocalScaling();
  in.shape = shape;
  in.margin = shape->getMargin();
  in.type = shape->getShapeType();
  in.axis = in.type == CAPSULE_SHAPE_PROXYTYPE
                ? static_cast<const btCapsuleShape*>(w.getCollisionShape())->getUpAxis()
                : -1;
  return in;
}

bool SameInput(const SideInput& a, const SideInput& b) {
  return SameBits(a.pose, b.pose) && a.shape == b.shape && a.type == b.type &&
         a.axis == b.axis && SameBits(a.margin, b.margin) && SameBits(a.dims, b.dims) &&
         SameBits(a.scaling, b.scaling);
}

// Two contact points alike in all but their age in steps (which nothing reads).
bool SamePoint(const btManifoldPoint& a, const btManifoldPoint& b) {
  const auto range = [&](std::size_t from, std::size_t to) {
    return std::memcmp(reinterpret_cast<const char*>(&a) + from,
                       reinterpret_cast<const char*>(&b) + from, to - from) == 0;
  };
  return range(0, offsetof(btManifoldPoint, m_index1) + sizeof(int)) &&
         range(offsetof(btManifoldPoint, m_userPersistentData),
               offsetof(btManifoldPoint, m_lifeTime)) &&
         range(offsetof(btManifoldPoint, m_lateralFrictionDir1), sizeof(btManifoldPoint));
}

// What a steady pair knows of its last run: the inputs, and whether the run left the
// pair's contact points as they were.
struct SteadyState {
  SideInput a, b;
  bool steady = false;
};

// The states of the pairs that may keep still, in slots kept for the world's life (room
// for as many as Bullet's algorithm pool holds, so that no step allocates), and the
// points of the pair being run.
class SteadyPairs {
 public:
  static constexpr std::uint32_t kNone = ~0u;
  explicit SteadyPairs(std::size_t room) {
    _states.resize(room);
    _free.reserve(room);
    for (std::size_t i = room; i-- > 0;)
      _free.push_back(static_cast<std::uint32_t>(i));
    _manifolds.reserve(2);
  }
  // A slot for a new pair, or kNone when every slot is taken.
  std::uint32_t Take() {
    if (_free.empty()) return kNone;
    const std::uint32_t slot = _free.back();
    _free.pop_back();
    _states[slot].steady = false;
    return slot;
  }
  void Give(std::uint32_t slot) { _free.push_back(slot); }
  SteadyState& State(std::uint32_t slot) { return _states[slot]; }

  // Keeps the points of the pair's one manifold; false when it has none or several.
  bool Hold(btCollisionAlgorithm& algorithm) {
    _manifold = OnlyManifold(algorithm);
    if (!_manifold) return false;
    _count = _manifold->getNumContacts();
    for (int i = 0; i < _count; ++i)
      _points[static_cast<std::size_t>(i)] = _manifold->getContactPoint(i);
    return true;
  }
  // Whether the pair's run left its points as they were held.
  bool Unchanged(btCollisionAlgorithm& algorithm) {
    if (OnlyManifold(algorithm) != _manifold || _manifold->getNumContacts() != _count) return false;
    for (int i = 0; i < _count; ++i)
      if (!SamePoint(_manifold->getContactPoint(i), _points[static_cast<std::size_t>(i)]))
        return false;
    return true;
  }

 private:
  const btPersistentManifold* OnlyManifold(btCollisionAlgorithm& algorithm) {
    _manifolds.resize(0);
    algorithm.getAllContactManifolds(_manifolds);
    return _manifolds.size() == 1 ? _manifolds[0] : nullptr;
  }

  std::vector<SteadyState> _states;
  std::vector<std::uint32_t> _free;
  btManifoldArray _manifolds;
  const btPersistentManifold* _manifold = nullptr;
  std::array<btManifoldPoint, MANIFOLD_CACHE_SIZE> _points;
  int _count = 0;
};

// A pair with a trigger in it, of spheres, boxes and capsules. Its contact work depends
// only on the two shapes, their poses and the points it found before, so once a run
// leaves the points as they were, every later run with the same shapes and poses
// would too: the pair then keeps its points without running, bit for bit what the run
// would give (a standing enemy's own zones, a still pick-up on the road).
class SteadyPairAlgorithm final : public btCollisionAlgorithm {
 public:
  SteadyPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, btCollisionAlgorithm& inner,
                      std::uint32_t slot)
      : btCollisionAlgorithm(info), _inner(inner), _slot(slot) {}
  ~SteadyPairAlgorithm() override;
  SteadyPairAlgorithm(const SteadyPairAlgorithm&) = delete;
  SteadyPairAlgorithm& operator=(const SteadyPairAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b,
                                 const btDispatcherInfo& info, btManifoldResult* result) override {
    return _inner.calculateTimeOfImpact(a, b, info, result);
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    _inner.getAllContactManifolds(manifolds);
  }

 private:
  SteadyPairs& Pairs() const;
  btCollisionAlgorithm& _inner;  // Bullet's own, owned
  std::uint32_t _slot;           // its state in the dispatcher's SteadyPairs
};

// Pairs the leaves of compound shapes by their colliders' layers: a body's solid
// colliders may sit on objects of different layers. Pairs with a trigger that may keep
// still get a SteadyPairAlgorithm around Bullet's own.
class LayerDispatcher final : public btCollisionDispatcher {
 public:
  LayerDispatcher(btCollisionConfiguration* configuration, const std::array<unsigned, 32>& meets,
                  std::size_t steadyRoom)
      : btCollisionDispatcher(configuration),
        _meets(meets),
        _steadyFits(static_cast<std::size_t>(
                        configuration->getCollisionAlgorithmPool()->getElementSize()) >=
                    sizeof(SteadyPairAlgorithm)),
        _steady(steadyRoom) {}

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a,
                                      const btCollisionObjectWrapper* b,
                                      btPersistentManifold* manifold,
                                      ebtDispatcherQueryType type) override {
    const auto* ca = static_cast<const ColliderRecord*>(a->getCollisionShape()->getUserPointer());
    const auto* cb = static_cast<const ColliderRecord*>(b->getCollisionShape()->getUserPointer());
    btCollisionAlgorithmConstructionInfo info;
    info.m_dispatcher1 = this;
    info.m_manifold = manifold;
    if (ca && cb && (_meets[static_cast<std::size_t>(ca->layer)] & (1u << cb->layer)) == 0)
      return new (allocateCollisionAlgorithm(sizeof(btEmptyAlgorithm))) btEmptyAlgorithm(info);
    btCollisionAlgorithm* algorithm = btCollisionDispatcher::findAlgorithm(a, b, manifold, type);
    if (!algorithm || type != BT_CONTACT_POINT_ALGORITHMS || !MayKeepStill(*a, *b))
      return algorithm;
    const std::uint32_t slot = _steady.Take();
    if (slot == SteadyPairs::kNone) return algorithm;
    return new (allocateCollisionAlgorithm(sizeof(SteadyPairAlgorithm)))
        SteadyPairAlgorithm(info, *algorithm, slot);
  }
  SteadyPairs& Steady() { return _steady; }

 private:
  // Whole objects (not parts of a compound shape) that only code moves (a body moved by
  // forces is seldom still to the last bit), one of them a trigger.
  bool MayKeepStill(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) const {
    const auto whole = [](const btCollisionObjectWrapper& w) {
      return !w.m_parent && w.getCollisionShape() == w.getCollisionObject()->getCollisionShape() &&
             w.getCollisionObject()->isStaticOrKinematicObject() &&
             IsSimpleConvex(w.getCollisionShape());
    };
    return _steadyFits && whole(a) && whole(b) &&
           (!a.getCollisionObject()->hasContactResponse() ||
            !b.getCollisionObject()->hasContactResponse());
  }

  const std::array<unsigned, 32>& _meets;
  const bool _steadyFits;  // the algorithm pool's blocks hold one
  SteadyPairs _steady;
};

SteadyPairs& SteadyPairAlgorithm::Pairs() const {
  return static_cast<LayerDispatcher*>(m_dispatcher)->Steady();
}

SteadyPairAlgorithm::~SteadyPairAlgorithm() {
  _inner.~btCollisionAlgorithm();
  m_dispatcher->freeCollisionAlgorithm(&_inner);
  Pairs().Give(_slot);
}

void SteadyPairAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                           const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo& info,
                                           btManifoldResult* result) {
  SteadyPairs& pairs = Pairs();
  SteadyState& state = pairs.State(_slot);
  const SideInput inA = InputOf(*a), inB = InputOf(*b);
  const bool same = SameInput(inA, state.a) && SameInput(inB, state.b);
  if (same && state.steady) return;
  if (!same) {
    // Moving: run as usual. A run at the same shapes and poses as this one's will tell
    // whether the pair has settled.
    state.a = inA;
    state.b = inB;
    state.steady = false;
    _inner.processCollision(a, b, info, result);
    return;
  }
  const bool held = pairs.Hold(_inner);
  _inner.processCollision(a, b, info, result);
  state.steady = held && pairs.Unchanged(_inner);
}

// Whether a body is moved by code, as its settings were last applied (the tag keeps it
// beside what a step reads anyway, without a look at the component).
bool IsKinematic(const BodyRecord& b) {
  return !b.tag.dynamic;
}

btTransform WorldPose(const Transform& t) {
  const Vector3 p = t.Position();
  const Quaternion q = t.Rotation();
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// A pose in the body's frame.
btTransform InBodyFrame(BodyRecord& b, const btTransform& world) {
  const std::uint64_t stamp = b.transform->HierarchyStamp();
  if (b.inverseStamp != stamp) {
    b.inversePose = WorldPose(*b.transform).inverse();
    b.inverseStamp = stamp;
  }
  return b.inversePose * world;
}

Quaternion ToQuaternion(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}

float MaxAbs(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

template <class T>
void SwapRemove(std::vector<T*>& list, T& record) {
  const std::size_t i = record.listIndex;
  list[i] = list.back();
  list[i]->listIndex = i;
  list.pop_back();
}

}  // namespace

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms, made and
// touched page by page when the world is built; a stage has a few dozen bodies, and past
// the pools Bullet allocates from the heap.
constexpr int kManifoldPool = 256;

btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kManifoldPool;
  return info;
}

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  LayerDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btDiscreteDynamicsWorld world;

  Bullet(const std::array<unsigned, 32>& meets, Vector3 gravity)
      : dispatcher(&configuration, meets, kManifoldPool),
        world(&dispatcher, &broadphase, &solver, &configuration) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Statics sleep and are updated when they move; everything else is active.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBullet(gravity));
  }
};

PhysicsWorld& PhysicsWorld::Instance() {
  // Never destroyed: components may still be torn down while the program ends.
  static PhysicsWorld* const world = new PhysicsWorld();
  return *world;
}

PhysicsWorld::PhysicsWorld() {
  _meets.fill(kAllLayers);
  Runtime::AddSystem(this);
  StateDump::Register("physics", [this] { return Dump(); });
}

Json PhysicsWorld::Dump() const {
  const auto vec = [](Vector3 v) { return Json::array({v.x, v.y, v.z}); };
  Json ignored = Json::array();
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b)
      if (GetIgnoreLayerCollision(a, b)) {
        const auto name = [](int layer) {
          const std::string n = LayerMask::LayerToName(layer);
          return n.empty() ? Json(layer) : Json(n);
        };
        ignored.push_back(Json::array({name(a), name(b)}));
      }
  Json bodies = Json::array();
  for (const BodyRecord* b : _bodies) {
    const Rigidbody& r = *b->owner;
    bodies.push_back({{"name", r.Name()},
                      {"kinematic", r.IsKinematic()},
                      {"position", vec(r.Position())},
                      {"velocity", vec(r.Velocity())}});
  }
  return Json{{"gravity", vec(_gravity)},
              {"ignoredLayers", std::move(ignored)},
              {"colliders", _colliders.size()},
              {"bodies", std::move(bodies)}};
}

int PhysicsWorld::BulletObjectCount() const {
  return _bullet ? _bullet->world.getNumCollisionObjects() : 0;
}

void PhysicsWorld::EnsureBullet() {
  // A world that emptied (the end of a stage, a runtime reset) is built anew, so that
  // Bullet's internal counters and caches start over and runs repeat exactly.
  if (_bullet && !(_bulletDirty && _colliders.empty() && _bodies.empty())) return;
  _bullet.reset();
  _bullet = std::make_unique<Bullet>(_meets, _gravity);
  _bulletDirty = false;
  // A new world filters every pair by the layer matrix as it forms: a change to the
  // matrix made while there was none needs no re-adding, which would reorder Bullet's
  // tree and make this run differ from one after a clean start.
  _pairsDirty = false;
  _touching.Clear();
  _events.clear();
  // Room for every point of every manifold in Bullet's pool, so that a step with more
  // contacts than any before allocates nothing.
  const std::size_t points = std::size_t{kManifoldPool} * MANIFOLD_CACHE_SIZE;
  _points.reserve(points);
  _touching.Reserve(points);
}

void PhysicsWorld::NoteEmptied() {
  if (_colliders.empty() && _bodies.empty()) _bulletDirty = true;
}

// ---- settings ---------------------------------------------------------------

void PhysicsWorld::SetGravity(Vector3 gravity) {
  _gravity = gravity;
  if (_bullet) _bullet->world.setGravity(ToBullet(gravity));
  // Bodies that were out of the world, or asleep, take it when they are next set up.
  for (BodyRecord* b : _bodies)
    ApplyBodySettings(*b);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    Debug::LogError("[Physics.IgnoreLayerCollision] layers are numbered 0 … 31, not " +
                    std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  auto& ma = _meets[static_cast<std::size_t>(a)];
  auto& mb = _meets[static_cast<std::size_t>(b)];
  const unsigned oldA = ma, oldB = mb;
  if (ignore) {
    ma &= ~(1u << b);
    mb &= ~(1u << a);
  } else {
    ma |= 1u << b;
    mb |= 1u << a;
  }
  if (ma != oldA || mb != oldB) _pairsDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (_meets[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

void PhysicsWorld::ResetSettings() {
  for (int a = 0; a < 32; ++a)
    if (_meets[static_cast<std::size_t>(a)] != kAllLayers) _pairsDirty = true;
  _meets.fill(kAllLayers);
  SetGravity({0, -9.81f, 0});
}

// ---- components made and gone ----------------------------------------------------

namespace {
// Room for `count` at least, doubled when it runs out, so that a stage's build reserves
// a few times, not once a component.
template <class List>
void KeepRoom(List& list, std::size_t count) {
  if (list.capacity() < count) list.reserve(2 * count);
}
}  // namespace

void PhysicsWorld::Made(Collider& collider) {
  collider._record = std::make_unique<ColliderRecord>();
  ++_collidersMade;
  KeepRoom(_colliders, _collidersMade);
  if (_changedBits.size() * 64 < _collidersMade) _changedBits.resize(2 * (_collidersMade / 64 + 1));
}

void PhysicsWorld::Made(Rigidbody& rigidbody) {
  rigidbody._record = std::make_unique<BodyRecord>();
  ++_bodiesMade;
  KeepRoom(_bodies, _bodiesMade);
  if (_bodyOf.bucket_count() * _bodyOf.max_load_factor() < _bodiesMade)
    _bodyOf.reserve(2 * _bodiesMade);
  // An entry for each body there is, made now and kept as a spare until one registers.
  while (_bodyOf.size() + _spareBodyEntries.size() < _bodiesMade) {
    KeepRoom(_spareBodyEntries, _bodyOf.size() + _spareBodyEntries.size() + 1);
    _spareBodyEntries.push_back(_bodyOf.extract(_bodyOf.emplace(nullptr, nullptr).first));
  }
}

void PhysicsWorld::Gone(const Collider&) {
  --_collidersMade;
}

void PhysicsWorld::Gone(const Rigidbody&) {
  --_bodiesMade;
}

// ---- registration -----------------------------------------------------------

void PhysicsWorld::Enable(Collider& collider) {
  ColliderRecord& c = *collider._record;
  if (c.registered) return;
  EnsureBullet();
  c.owner = &collider;
  c.go = collider.GetGameObject();
  c.transform = collider.GetTransform();
  c.tag.collider = &c;
  c.registered = true;
  c.serial = _nextSerial++;
  c.shapeDirty = true;
  c.listIndex = _colliders.size();
  _colliders.push_back(&c);
  _structureDirty = true;
  ForgetWatch();
}

void PhysicsWorld::Disable(Collider& collider) {
  if (!collider._record || !collider._record->registered) return;
  ColliderRecord& c = *collider._record;
  Detach(c);
  SwapRemove(_colliders, c);
  c.registered = false;
  ForgetWatch();
  NoteEmptied();
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
  if (!collider._record) return;
  collider._record->shapeDirty = true;
  ForgetWatch();
}

void PhysicsWorld::PlacementChanged(Collider& collider) {
  if (!collider._record || !collider._record->registered) return;
  collider._record->poseDirty = true;
  _structureDirty = true;  // a trigger flag or a body's direct shape may change
  ForgetWatch();
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
  const ColliderRecord* c = collider._record.get();
  if (c && c->registered && c->attached && !_structureDirty &&
      _parentChanges == Transform::ParentChanges())
    return c->body ? c->body->owner : nullptr;
  const BodyRecord* b = FindBody(collider);
  return b ? b->owner : nullptr;
}

btRigidBody& PhysicsWorld::Body(Rigidbody& rigidbody) {
  BodyRecord& b = *rigidbody._record;
  if (!b.body) {
    b.owner = &rigidbody;
    b.transform = rigidbody.GetTransform();
    b.tag.body = &b;
    if (const Transform* t = rigidbody.GetTransform()) b.motion.pose = WorldPose(*t);
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody._mass, &b.motion, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
    b.written = b.motion.pose;
    // Room for a body's usual few colliders: a body made asleep allocates nothing when
    // it first wakes.
    b.solids.reserve(kPartsReserved);
    b.triggers.reserve(kPartsReserved);
    ApplyBodySettings(b);
  }
  return *b.body;
}

btRigidBody& PhysicsWorld::PlacedBody(Rigidbody& rigidbody) {
  btRigidBody& body = Body(rigidbody);
  if (_bullet && (_structureDirty || _parentChanges != Transform::ParentChanges()))
    ApplyStructure();
  return body;
}

void PhysicsWorld::Enable(Rigidbody& rigidbody) {
  btRigidBody& body = Body(rigidbody);
  BodyRecord& b = *rigidbody._record;
  if (b.registered) return;
  const GameObject* go = rigidbody.GetGameObject();
  if (_bodyOf.contains(go)) {
    Debug::LogError("[Rigidbody.OnEnable] the object \"" + go->Name() +
                    "\" already has a body; this one stays out of the simulation");
    return;
  }
  EnsureBullet();
  b.registered = true;
  b.listIndex = _bodies.size();
  _bodies.push_back(&b);
  auto entry = std::move(_spareBodyEntries.back());
  _spareBodyEntries.pop_back();
  entry.key() = go;
  entry.mapped() = &b;
  _bodyOf.insert(std::move(entry));
  // The body starts where its object is.
  const Transform& t = *rigidbody.GetTransform();
  const btTransform pose = WorldPose(t);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  b.motion.pose = pose;
  b.written = pose;
  b.syncedStamp = t.HierarchyStamp();
  b.shapeDirty = true;
  _structureDirty = true;
}

void PhysicsWorld::Disable(Rigidbody& rigidbody) {
  if (!rigidbody._record || !rigidbody._record->registered) return;
  BodyRecord& b = *rigidbody._record;
  // Its colliders are placed again at the next step: on a body above, or static.
  while (!b.solids.empty())
    Detach(*b.solids.back());
  while (!b.triggers.empty())
    Detach(*b.triggers.back());
  RemoveFromWorld(b);
  SwapRemove(_bodies, b);
  if (auto it = _bodyOf.find(rigidbody.GetGameObject()); it != _bodyOf.end() && it->second == &b)
    _spareBodyEntries.push_back(_bodyOf.extract(it));
  b.registered = false;
  _structureDirty = true;
  NoteEmptied();
}

void PhysicsWorld::SettingsChanged(Rigidbody& rigidbody, bool kind) {
  if (!rigidbody._record || !rigidbody._record->body) return;
  BodyRecord& b = *rigidbody._record;
  if (kind) {
    // A kinematic body keeps no velocity of its own; one made dynamic starts at rest.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    if (rigidbody._isKinematic) b.motion.pose = b.body->getWorldTransform();
  }
  const bool readd = kind && b.inWorld;
  if (readd) RemoveFromWorld(b);
  ApplyBodySettings(b);
  if (readd) AddToWorld(b);
}

// ---- placing colliders --------------------------------------------------------

BodyRecord* PhysicsWorld::FindBody(const Collider& collider) const {
  for (const Transform* t = collider.GetTransform(); t; t = t->Parent()) {
    auto it = _bodyOf.find(t->GetGameObject());
    if (it != _bodyOf.end()) return it->second;
  }
  return nullptr;
}

void PhysicsWorld::ApplyStructure() {
  _parentChanges = Transform::ParentChanges();
  for (ColliderRecord* c : _colliders) {
    BodyRecord* body = FindBody(*c->owner);
    const bool trigger = c->owner->_isTrigger;
    const bool directCentre = c->body && !c->trigger && c->childIndex < 0 && c->poseDirty;
    if (c->attached && c->body == body && c->trigger == trigger && !directCentre) continue;
    Detach(*c);
    Attach(*c, body);
  }
  for (BodyRecord* b : _bodies)
    if (b->shapeDirty) RebuildBody(*b);
  _structureDirty = false;
  ForgetWatch();
}

bool PhysicsWorld::BuildShape(ColliderRecord& c, Vector3 scale) {
  const ColliderShape s = c.owner->Shape();
  btCollisionShape* shape = c.shape.get();
  std::unique_ptr<btCollisionShape> made;
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: {
      const float r = std::max(
          std::fabs(s.radius) * std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z)), kMinExtent);
      // A growing head changes its sphere every step: resize it in place.
      if (shape && shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        static_cast<btSphereShape*>(shape)->setUnscaledRadius(r);
      } else {
        made = std::make_unique<btSphereShape>(r);
      }
      break;
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float along = std::fabs(scale[axis]);
      const float across = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(std::fabs(s.radius) * across, kMinExtent);
      const float cylinder = std::max(std::fabs(s.height) * along - 2 * r, 0.0f);
      if (axis == 0) {
        made = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (axis == 1) {
        made = std::make_unique<btCapsuleShape>(r, cylinder);
      } else {
        made = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
      break;
    }
    case ColliderShape::Kind::Box: {
      const Vector3 half = glm::max(glm::abs(s.size * scale) * 0.5f, Vector3(kMinExtent));
      made = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
      break;
    }
  }
  c.builtScale = scale;
  c.shapeDirty = false;
  if (!made) return false;
  made->setUserPointer(&c);
  // Swap the new shape in where the old one is used (same kind, so cached contact
  // algorithms stay valid), then let the old one go.
  if (c.object) c.object->setCollisionShape(made.get());
  if (c.body && !c.trigger && c.attached) {
    BodyRecord& b = *c.body;
    if (c.childIndex >= 0 && b.compound) {
      btCompoundShapeChild& child = b.compound->getChildList()[c.childIndex];
      child.m_childShape = made.get();
      child.m_childShapeType = made->getShapeType();
      child.m_childMargin = made->getMargin();
    } else if (b.body && b.body->getCollisionShape() == c.shape.get()) {
      b.body->setCollisionShape(made.get());
    }
  }
  c.shape = std::move(made);
  return true;
}

void PhysicsWorld::Attach(ColliderRecord& c, BodyRecord* body) {
  const Transform& t = *c.transform;
  c.body = body;
  c.trigger = c.owner->_isTrigger;
  c.layer = c.go->Layer();
  c.attached = true;
  c.childIndex = -1;
  const Vector3 scale = t.LossyScale();
  if (c.shapeDirty || !c.shape || scale != c.builtScale) BuildShape(c, scale);
  c.syncedStamp = t.HierarchyStamp();
  c.poseDirty = false;
  const btTransform centre(btQuaternion::getIdentity(), ToBullet(c.owner->_center * scale));

  if (!body || c.trigger) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(&c.tag);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    // Statics sleep (their bounds are updated when they move); a body's triggers move
    // with it every step.
    c.object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (body) {
      c.local = InBodyFrame(*body, WorldPose(t)) * centre;
      c.object->setWorldTransform(body->body->getWorldTransform() * c.local);
      body->triggers.push_back(&c);
    } else {
      c.object->setWorldTransform(WorldPose(t) * centre);
    }
    RefreshTag(c);
    AddToWorld(c);
    return;
  }
  body->solids.push_back(&c);
  body->shapeDirty = true;
  _structureDirty = true;  // the body is rebuilt before the next step
}

void PhysicsWorld::Detach(ColliderRecord& c) {
  if (!c.attached) return;
  if (c.object) {
    RemoveFromWorld(c);
    c.object.reset();
  }
  if (BodyRecord* b = c.body) {
    if (c.trigger) {
      std::erase(b->triggers, &c);
    } else {
      // The body must not keep the shape: take it out of Bullet and give it no shape
      // until it is rebuilt before the next step.
      RemoveFromWorld(*b);
      b->body->setCollisionShape(&b->empty);
      b->compound.reset();
      for (ColliderRecord* s : b->solids)
        s->childIndex = -1;
      std::erase(b->solids, &c);
      b->shapeDirty = true;
      _structureDirty = true;
    }
  }
  c.body = nullptr;
  c.attached = false;
  c.childIndex = -1;
}

void PhysicsWorld::RebuildBody(BodyRecord& b) {
  RemoveFromWorld(b);
  const Transform& bt = *b.transform;
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = &b.empty;
  for (ColliderRecord* c : b.solids)
    c->childIndex = -1;
  if (b.solids.size() == 1 && b.solids[0]->transform == &bt &&
      b.solids[0]->owner->_center == Vector3(0, 0, 0)) {
    b.solids[0]->local = btTransform::getIdentity();
    shape = b.solids[0]->shape.get();
  } else if (!b.solids.empty()) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderRecord* c : b.solids) {
      const Transform& ct = *c->transform;
      const btTransform centre(btQuaternion::getIdentity(),
                               ToBullet(c->owner->_center * c->builtScale));
      c->local = &ct == &bt ? centre : InBodyFrame(b, WorldPose(ct)) * centre;
      c->childIndex = compound->getNumChildShapes();
      compound->addChildShape(c->local, c->shape.get());
    }
    shape = compound.get();
  }
  b.body->setCollisionShape(shape);
  b.compound = std::move(compound);
  b.shapeDirty = false;
  UpdateMass(b);
  RefreshTag(b);
  AddToWorld(b);
}

void PhysicsWorld::UpdateMass(BodyRecord& b) {
  const Rigidbody& r = *b.owner;
  if (r._isKinematic) {
    b.body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = b.body->getCollisionShape();
    if (shape && shape != &b.empty) shape->calculateLocalInertia(r._mass, inertia);
    b.body->setMassProps(r._mass, inertia);
  }
  b.body->updateInertiaTensor();
}

void PhysicsWorld::ApplyBodySettings(BodyRecord& b) {
  const Rigidbody& r = *b.owner;
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (r._isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // Only a kinematic body reads its motion state: Bullet would otherwise write every
  // dynamic body's pose into it after each step, for nothing.
  body.setMotionState(r._isKinematic ? &b.motion : nullptr);
  UpdateMass(b);
  // Sleeping would drop contacts silently; a stage has few bodies.
  body.forceActivationState(DISABLE_DEACTIVATION);
  int bodyFlags = body.getFlags();
  if (r._useGravity) {
    bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
  } else {
    bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  }
  body.setFlags(bodyFlags);
  body.setGravity(r._useGravity ? ToBullet(_gravity) : btVector3(0, 0, 0));
  const unsigned bits = static_cast<unsigned>(r._constraints);
  const auto factor = [bits](unsigned x, unsigned y, unsigned z) {
    return btVector3((bits & x) ? 0 : 1, (bits & y) ? 0 : 1, (bits & z) ? 0 : 1);
  };
  body.setLinearFactor(factor(2, 4, 8));
  body.setAngularFactor(factor(16, 32, 64));
  // Drag takes the share dt × drag off the velocity each step; Bullet's damping d keeps
  // (1 - d)^dt of it, so d is worked out for the fixed step.
  const double dt = Time::FixedDeltaTime();
  const auto damping = [dt](float drag) {
    const double keep = std::clamp(1.0 - dt * std::max(drag, 0.0f), 0.0, 1.0);
    return static_cast<btScalar>(1.0 - std::pow(keep, 1.0 / dt));
  };
  body.setDamping(damping(r._drag), damping(r._angularDrag));
  b.dampingStep = static_cast<float>(dt);
  RefreshTag(b);
}

void PhysicsWorld::RefreshTag(ColliderRecord& c) {
  ObjectTag& tag = c.tag;
  tag.collider = &c;
  tag.body = c.body;
  tag.only = &c;
  tag.layers = 1u << c.layer;
  tag.meets = _meets[static_cast<std::size_t>(c.layer)];
  tag.trigger = c.trigger;
  tag.solid = !c.trigger;
  tag.dynamic = false;
}

void PhysicsWorld::RefreshTag(BodyRecord& b) {
  ObjectTag& tag = b.tag;
  tag.body = &b;
  tag.collider = nullptr;
  tag.only = b.solids.size() == 1 ? b.solids[0] : nullptr;
  tag.layers = tag.meets = 0;
  for (const ColliderRecord* c : b.solids) {
    tag.layers |= 1u << c->layer;
    tag.meets |= _meets[static_cast<std::size_t>(c->layer)];
  }
  tag.trigger = false;
  tag.solid = !b.solids.empty();
  tag.dynamic = !b.owner->_isKinematic;
}

void PhysicsWorld::AddToWorld(BodyRecord& b) {
  if (b.inWorld || !b.registered || !_bullet) return;
  _bullet->world.addRigidBody(b.body.get());
  b.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(BodyRecord& b) {
  if (!b.inWorld) return;
  _bullet->world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::AddToWorld(ColliderRecord& c) {
  if (!c.object || !_bullet || c.object->getBroadphaseHandle()) return;
  _bullet->world.addCollisionObject(c.object.get());
}

void PhysicsWorld::RemoveFromWorld(ColliderRecord& c) {
  if (!c.object || !_bullet || !c.object->getBroadphaseHandle()) return;
  _bullet->world.removeCollisionObject(c.object.get());
}

void PhysicsWorld::ReAddAll() {
  // The layer matrix changed: Bullet only filters pairs as they form, so every object
  // goes out and back in (in the same order, so runs stay repeatable).
  _pairsDirty = false;
  for (BodyRecord* b : _bodies) {
    RemoveFromWorld(*b);
    RefreshTag(*b);
  }
  for (ColliderRecord* c : _colliders) {
    RemoveFromWorld(*c);
    RefreshTag(*c);
  }
  for (BodyRecord* b : _bodies)
    AddToWorld(*b);
  for (ColliderRecord* c : _colliders)
    AddToWorld(*c);
}

// ---- following transforms -----------------------------------------------------

void PhysicsWorld::SyncCollider(ColliderRecord& c, std::uint64_t stamp) {
  const Transform& t = *c.transform;
  const Vector3 scale = t.LossyScale();
  if (c.shapeDirty || scale != c.builtScale) BuildShape(c, scale);
  c.syncedStamp = stamp;
  c.poseDirty = false;
  const btTransform centre(btQuaternion::getIdentity(), ToBullet(c.owner->_center * scale));
  if (!c.body) {
    c.object->setWorldTransform(WorldPose(t) * centre);
    _bullet->world.updateSingleAabb(c.object.get());
    return;
  }
  BodyRecord& b = *c.body;
  const Transform& bt = *b.transform;
  c.local = &t == &bt ? centre : InBodyFrame(b, WorldPose(t)) * centre;
  if (c.trigger) {
    b.triggersDirty = true;
    return;
  }
  if (c.childIndex >= 0 && b.compound) {
    b.compound->updateChildTransform(c.childIndex, c.local, true);
  }
  if (!IsKinematic(b)) UpdateMass(b);
}

void PhysicsWorld::SyncBody(BodyRecord& b) {
  const Transform& t = *b.transform;
  const std::uint64_t stamp = t.HierarchyStamp();
  if (stamp > b.syncedStamp) {
    b.syncedStamp = stamp;
    const btTransform pose = WorldPose(t);
    b.motion.pose = pose;
    if (!IsKinematic(b)) {
      // Moved by code: the body is put there and keeps its velocity.
      b.body->setWorldTransform(pose);
      b.body->setInterpolationWorldTransform(pose);
      b.written = pose;
    }
    b.triggersDirty = true;
  }
  if (IsKinematic(b)) {
    b.stepVelocity = Vector3(0, 0, 0);
  } else {
    b.stepVelocity = ToVector(b.body->getLinearVelocity());
    b.triggersDirty = true;
  }
  if (b.dampingStep != static_cast<float>(Time::FixedDeltaTime())) ApplyBodySettings(b);
  if (b.triggersDirty) PlaceTriggers(b);
}

const btTransform& PhysicsWorld::PoseOf(const BodyRecord& b) {
  // A kinematic body reaches its motion state's pose at the start of the step.
  return IsKinematic(b) ? b.motion.pose : b.body->getWorldTransform();
}

void PhysicsWorld::PlaceTriggers(BodyRecord& b) {
  b.triggersDirty = false;
  const btTransform& pose = PoseOf(b);
  for (ColliderRecord* c : b.triggers)
    c->object->setWorldTransform(pose * c->local);
}

void PhysicsWorld::WriteBack() {
  for (BodyRecord* b : _bodies) {
    if (IsKinematic(*b)) {
      b->stepVelocity = ToVector(b->body->getLinearVelocity());
      continue;
    }
    const btTransform& pose = b->body->getWorldTransform();
    if (pose == b->written) continue;
    b->written = pose;
    Transform& t = *b->transform;
    t.SetPositionAndRotation(ToVector(pose.getOrigin()), ToQuaternion(pose.getRotation()));
    b->syncedStamp = t.HierarchyStamp();
    // Its colliders moved with it and need no update of their own.
    for (ColliderRecord* c : b->solids)
      c->syncedStamp = c->transform->HierarchyStamp();
    for (ColliderRecord* c : b->triggers)
      c->syncedStamp = c->transform->HierarchyStamp();
  }
}

// ---- the step -----------------------------------------------------------------

void PhysicsWorld::FixedStep() {
  if (_colliders.empty() && _bodies.empty()) return;
  EnsureBullet();
  if (_parentChanges != Transform::ParentChanges()) _structureDirty = true;
  if (_structureDirty) ApplyStructure();
  if (_pairsDirty) ReAddAll();

  if (_watchValid) {
    FollowChangedColliders();
  } else {
    FollowAllColliders();
  }
  for (BodyRecord* b : _bodies)
    SyncBody(*b);

  _bullet->world.stepSimulation(static_cast<btScalar>(Time::FixedDeltaTime()), 0);
  WriteBack();
  CollectContacts();
  Deliver();
}

namespace {

// Orders the watch by transform (by address: any fixed order will do).
struct WatchedBefore {
  using Entry = std::pair<const Transform*, ColliderRecord*>;
  bool operator()(const Entry& a, const Entry& b) const {
    return std::less<const Transform*>{}(a.first, b.first);
  }
  bool operator()(const Entry& a, const Transform* t) const {
    return std::less<const Transform*>{}(a.first, t);
  }
};

}  // namespace

void PhysicsWorld::FollowCollider(ColliderRecord& c) {
  const int layer = c.go->Layer();
  if (layer != c.layer) {
    // Pairs are filtered as they form: put what it is part of back into the world.
    c.layer = layer;
    if (c.object) {
      RemoveFromWorld(c);
      RefreshTag(c);
      AddToWorld(c);
    } else if (c.body) {
      RemoveFromWorld(*c.body);
      RefreshTag(*c.body);
      AddToWorld(*c.body);
    }
  }
  const std::uint64_t stamp = c.transform->HierarchyStamp();
  if (stamp > c.syncedStamp || c.shapeDirty || c.poseDirty) SyncCollider(c, stamp);
}

void PhysicsWorld::FollowAllColliders() {
  for (ColliderRecord* c : _colliders)
    FollowCollider(*c);
  // Every collider is up to date: from here on only a change below a watched transform
  // (or of a layer) can make one stale.
  Transform::BeginWatch();
  _watch.clear();
  // Room for every collider there is, awake or not, at the depth of the deepest: a
  // collider woken in play allocates nothing here, nor the lists of changes.
  std::size_t deepest = 0;
  for (const ColliderRecord* c : _colliders) {
    std::size_t depth = 0;
    for (const Transform* t = c->transform; t; t = t->Parent())
      ++depth;
    deepest = std::max(deepest, depth);
  }
  const std::size_t room = _collidersMade * deepest;
  if (_watch.capacity() < room) _watch.reserve(room);
  if (_changedTransforms.capacity() < room) _changedTransforms.reserve(room);
  Transform::ReserveWatchedChanges(room);
  for (ColliderRecord* c : _colliders)
    for (const Transform* t = c->transform; t; t = t->Parent())
      _watch.emplace_back(t, c);
  std::sort(_watch.begin(), _watch.end(), WatchedBefore{});
  for (std::size_t i = 0; i < _watch.size(); ++i)
    if (i == 0 || _watch[i].first != _watch[i - 1].first)
      _watch[i].first->Watch(static_cast<std::uint32_t>(i));
  _watchValid = true;
}

void PhysicsWorld::FollowChangedColliders() {
  Transform::TakeWatchedChanges(_changedTransforms);
  for (const Ref<Transform>& changed : _changedTransforms) {
    const Transform* t = changed.Get();
    if (!t) continue;
    auto it = _watch.begin() + t->WatchSlot();
    if (it >= _watch.end() || it->first != t)
      it = std::lower_bound(_watch.begin(), _watch.end(), t, WatchedBefore{});
    for (; it != _watch.end() && it->first == t; ++it) {
      const std::size_t i = it->second->listIndex;
      _changedBits[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  _changedTransforms.clear();
  // In the order of the collider list, as a walk over all of them would go, so that
  // Bullet meets every change in the same order.
  const std::size_t words = (_colliders.size() + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = _changedBits[w]; bits != 0; bits &= bits - 1)
      FollowCollider(*_colliders[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    _changedBits[w] = 0;
  }
}

void PhysicsWorld::ForgetWatch() {
  if (!_watchValid) return;
  _watchValid = false;
  Transform::BeginWatch();
}

namespace {

// The collider a contact point on this object is on; `index` is the point's part.
ColliderRecord* PartOf(const ObjectTag& tag, int index) {
  if (tag.collider) return tag.collider;
  const auto& solids = tag.body->solids;
  if (index >= 0 && static_cast<std::size_t>(index) < solids.size() &&
      solids[static_cast<std::size_t>(index)]->childIndex == index)
    return solids[static_cast<std::size_t>(index)];
  return solids.size() == 1 ? solids[0] : nullptr;
}

// Whether a contact point counts as touching: solid pairs from a little before the
// surfaces meet, trigger pairs once the shapes overlap.
bool Touches(const btManifoldPoint& point, bool trigger) {
  return !(point.getDistance() >= (trigger ? 0.0f : kContactOffset));
}

}  // namespace

void PhysicsWorld::CollectContacts() {
  _events.clear();
  _eventKeys.clear();
  _points.clear();
  // Every touching pair is noted; the points are kept only of pairs that were not
  // touching after the last step, since only those are told.
  const std::uint64_t step = ++_contactStep;
  const auto began = [this, step](std::uint64_t key) { return _touching.Began(key, step); };
  btDispatcher& dispatcher = _bullet->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const ObjectTag* t0 = TagOf(manifold->getBody0());
    const ObjectTag* t1 = TagOf(manifold->getBody1());
    if (!t0 || !t1) continue;
    ColliderRecord* only0 = t0->only;
    ColliderRecord* only1 = t1->only;
    if (only0 && only1) {
      // One pair of colliders: it touches when any point does.
      const bool trigger = only0->trigger || only1->trigger;
      int p = 0;
      while (p < points && !Touches(manifold->getContactPoint(p), trigger))
        ++p;
      if (p == points) continue;
      const std::uint64_t key = PairKey(only0->serial, only1->serial);
      if (!began(key)) continue;
      for (; p < points; ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        if (Touches(point, trigger)) _points.push_back({key, only0, only1, &point, trigger});
      }
      continue;
    }
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderRecord* c0 = PartOf(*t0, point.m_index0);
      ColliderRecord* c1 = PartOf(*t1, point.m_index1);
      if (!c0 || !c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      if (!Touches(point, trigger)) continue;
      const std::uint64_t key = PairKey(c0->serial, c1->serial);
      if (began(key)) _points.push_back({key, c0, c1, &point, trigger});
    }
  }
  // Contacts that began, in the order Bullet found them.
  for (const TouchPoint& tp : _points) {
    auto found = std::find(_eventKeys.begin(), _eventKeys.end(), tp.key);
    // Side a is the lower serial, so that each pair is told in one fixed order.
    const bool aIsBody0 = tp.c0->serial < tp.c1->serial;
    if (found == _eventKeys.end()) {
      const ColliderRecord* a = aIsBody0 ? tp.c0 : tp.c1;
      const ColliderRecord* b = aIsBody0 ? tp.c1 : tp.c0;
      Event& e = _events.emplace_back();
      e.trigger = tp.trigger;
      e.a = a->owner;
      e.b = b->owner;
      e.bodyA = a->body ? a->body->owner : nullptr;
      e.bodyB = b->body ? b->body->owner : nullptr;
      e.velocityA = a->body ? a->body->stepVelocity : Vector3(0, 0, 0);
      e.velocityB = b->body ? b->body->stepVelocity : Vector3(0, 0, 0);
      _eventKeys.push_back(tp.key);
      found = _eventKeys.end() - 1;
    }
    Event& e = _events[static_cast<std::size_t>(found - _eventKeys.begin())];
    if (tp.trigger || e.contactCount >= Collision::kMaxContacts) continue;
    // Bullet's normal points from body 1 towards body 0; side a's points from b.
    const btManifoldPoint& point = *tp.point;
    ContactPoint& cp = e.contacts[static_cast<std::size_t>(e.contactCount++)];
    cp.point = ToVector((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    cp.normal = ToVector(aIsBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
    cp.separation = point.getDistance();
  }
}

// ---- touching pairs -------------------------------------------------------------

TouchingPairs::Slot* TouchingPairs::Find(std::vector<Slot>& slots, std::uint64_t key) {
  // Fibonacci hashing: the serials in a key are small and close together.
  const std::size_t mask = slots.size() - 1;
  std::size_t i = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 40) & mask;
  while (slots[i].key != key && slots[i].key != 0)
    i = (i + 1) & mask;
  return &slots[i];
}

bool TouchingPairs::Began(std::uint64_t key, std::uint64_t step) {
  if ((_used + 1) * 2 > _slots.size()) Rebuild(step);
  Slot* slot = Find(_slots, key);
  if (slot->key == 0) {
    ++_used;
    *slot = {key, step * 2 + 1};
    return true;
  }
  const std::uint64_t last = slot->seen / 2;
  if (last != step) slot->seen = step * 2 + (last + 1 != step ? 1 : 0);
  return slot->seen % 2 == 1;
}

void TouchingPairs::Rebuild(std::uint64_t step) {
  // Only pairs that touched in the last step or this one still matter.
  const auto live = [step](const Slot& s) { return s.key != 0 && s.seen / 2 + 1 >= step; };
  const std::size_t count =
      static_cast<std::size_t>(std::count_if(_slots.begin(), _slots.end(), live));
  _spare.assign(TableSize(count), Slot{});
  for (const Slot& s : _slots)
    if (live(s)) *Find(_spare, s.key) = s;
  _slots.swap(_spare);
  _used = count;
}

std::size_t TouchingPairs::TableSize(std::size_t pairs) {
  std::size_t size = 16;
  while (size < (pairs + 1) * 3)
    size *= 2;
  return size;
}

void TouchingPairs::Reserve(std::size_t pairs) {
  _slots.reserve(TableSize(pairs));
  _spare.reserve(TableSize(pairs));
}

void TouchingPairs::Clear() {
  _slots.clear();
  _used = 0;
}

// ---- notifications ------------------------------------------------------------

namespace {

// A collider that may still take part: alive, enabled, on an active object and not
// about to be destroyed.
bool Usable(const Collider* c) {
  return c && c->IsActiveAndEnabled() && !Runtime::IsDestroyPending(*c);
}

}  // namespace

void PhysicsWorld::Deliver() {
  // Handlers may destroy, disable, move or create anything; the snapshot holds only
  // weak handles and every call checks again that both colliders still take part.
  for (std::size_t i = 0; i < _events.size(); ++i) {
    DeliverSide(_events[i], true);
    DeliverSide(_events[i], false);
  }
  _events.clear();
}

void PhysicsWorld::DeliverSide(const Event& e, bool sideA) {
  const Ref<Collider>& selfRef = sideA ? e.a : e.b;
  const Ref<Collider>& otherRef = sideA ? e.b : e.a;
  const Ref<Rigidbody>& selfBody = sideA ? e.bodyA : e.bodyB;
  const Collider* collider = selfRef.Get();
  if (!collider) return;

  // The components that may hear of it: those of the collider's own object, then of its
  // body's object when that is another one, whose type has the hook. Whether the
  // colliders still take part is asked before each call.
  const std::uint8_t hook = e.trigger ? kHookTriggerEnter : kHookCollisionEnter;
  _receivers.clear();
  GameObject* own = collider->GetGameObject();
  for (const auto& c : own->Components())
    if (c->Hooks() & hook) _receivers.emplace_back(c.get());
  if (const Rigidbody* body = selfBody.Get(); body && body->GetGameObject() != own)
    for (const auto& c : body->GetGameObject()->Components())
      if (c->Hooks() & hook) _receivers.emplace_back(c.get());
  if (_receivers.empty()) return;

  Collision collision;
  if (!e.trigger) {
    collision._collider = otherRef;
    collision._rigidbody = sideA ? e.bodyB : e.bodyA;
    collision._relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    collision._contactCount = e.contactCount;
    for (int i = 0; i < e.contactCount; ++i) {
      ContactPoint cp = e.contacts[static_cast<std::size_t>(i)];
      if (!sideA) cp.normal = -cp.normal;
      collision._contacts[static_cast<std::size_t>(i)] = cp;
    }
  }

  for (std::size_t i = 0; i < _receivers.size(); ++i) {
    Component* receiver = _receivers[i].Get();
    Collider* self = selfRef.Get();
    Collider* other = otherRef.Get();
    if (!Usable(self) || !Usable(other)) return;
    if (!receiver || !receiver->IsActiveAndEnabled() || Runtime::IsDestroyPending(*receiver))
      continue;
    if (e.trigger) {
      receiver->OnTriggerEnter(*other);
    } else {
      receiver->OnCollisionEnter(collision);
    }
  }
}

}  // namespace Engine::Detail
