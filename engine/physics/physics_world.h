#pragma once
// The simulation behind bodies and colliders (engine-internal: includes Bullet).
//
// Every collider has a record; so has every body. How a collider enters Bullet:
//   no body above it      its own static collision object (the track, gates)
//   a body above it       solid: a part of that body's rigid body (its shape, or a
//                         child of the body's compound shape);
//                         trigger: its own collision object that follows the body
// A collider belongs to the nearest enabled body on its object or above it.
//
// One fixed step: structural changes are applied, statics and kinematic bodies follow
// their transforms, dynamic bodies moved by code take their new pose, Bullet steps once,
// dynamic bodies write their pose back, contacts that began are collected into a
// snapshot and delivered to the components of the objects involved.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/math/math_types.h"
#include "engine/physics/collision.h"

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

namespace Detail {

struct BodyRecord;
struct ColliderRecord;

// The user pointer of every collision object: what it stands for and, for the
// broadphase filter, what it may meet.
struct ObjectTag {
  BodyRecord* body = nullptr;          // the body it moves with (null: static)
  ColliderRecord* collider = nullptr;  // the collider it is (null: a body's rigid body)
  // The collider every contact point on it is on: the collider itself, a body's one
  // solid collider, or null when that depends on the point (a body of several).
  ColliderRecord* only = nullptr;
  unsigned layers = 0;                 // bits of the layers of its colliders
  unsigned meets = 0;                  // bits of the layers those layers meet
  bool trigger = false;
  bool solid = false;    // has solid colliders
  bool dynamic = false;  // moves under forces: the body's setting, as last applied
};

// A pose for a kinematic body's motion state: Bullet reads it at the start of the step
// and derives the body's velocity from the move, so that what it pushes reacts.
struct MotionState final : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& out) const override { out = pose; }
  void setWorldTransform(const btTransform&) override {}
};

struct ColliderRecord {
  Collider* owner = nullptr;
  GameObject* go = nullptr;        // the owner's object and transform, which outlive
  Transform* transform = nullptr;  // its time in the world
  std::uint32_t serial = 0;        // new each time it enters the world; names contact pairs
  BodyRecord* body = nullptr;      // attached body (null: static)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // statics and triggers only
  ObjectTag tag;
  btTransform local = btTransform::getIdentity();  // pose in its body's frame
  Vector3 builtScale{0, 0, 0};                     // world scale the shape was made for
  std::uint64_t syncedStamp = 0;                   // transform stamp last followed
  std::size_t listIndex = 0;
  int layer = 0;
  int childIndex = -1;  // in the body's compound shape
  bool registered = false;
  bool attached = false;   // placed in the world (as static, body part or trigger)
  bool trigger = false;    // as placed
  bool shapeDirty = true;  // size or kind changed
  bool poseDirty = true;   // centre changed
};

struct BodyRecord {
  Rigidbody* owner = nullptr;
  Transform* transform = nullptr;  // the owner's
  MotionState motion;
  btEmptyShape empty;  // the shape of a body without solid colliders
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRecord*> solids;  // in compound child order
  std::vector<ColliderRecord*> triggers;
  ObjectTag tag;
  btTransform written = btTransform::getIdentity();  // pose last written to the transform
  // The inverse of the world pose of its transform at a hierarchy stamp: its colliders'
  // poses in its frame are worked out from it.
  btTransform inversePose = btTransform::getIdentity();
  std::uint64_t inverseStamp = 0;
  Vector3 stepVelocity{0, 0, 0};  // at the start of the step (dynamic) or over it
  std::uint64_t syncedStamp = 0;
  std::size_t listIndex = 0;
  float dampingStep = 0;  // the fixed step the damping was worked out for
  bool registered = false;
  bool inWorld = false;
  bool shapeDirty = true;
  bool triggersDirty = true;
};

// The pairs of colliders touching after each step, by pair key: telling whether a pair
// touched after the last step is one look-up. Open addressing; a pair that stopped
// touching stays until the table is next rebuilt, which keeps only the pairs of the last
// two steps. Kept tables, so steady steps allocate nothing.
class TouchingPairs {
 public:
  // Notes that the pair touches in step `step` (steps count up by one); true when it did
  // not touch after step - 1, for every point of it noted in this step.
  bool Began(std::uint64_t key, std::uint64_t step);
  // Makes room for `pairs` touching at once, so that no step up to that allocates.
  void Reserve(std::size_t pairs);
  void Clear();

 private:
  struct Slot {
    std::uint64_t key = 0;   // 0: free (no pair has key 0)
    std::uint64_t seen = 0;  // twice the last step it touched in, plus 1 if it began then
  };
  static std::size_t TableSize(std::size_t pairs);
  Slot* Find(std::vector<Slot>& slots, std::uint64_t key);
  void Rebuild(std::uint64_t step);

  std::vector<Slot> _slots, _spare;
  std::size_t _used = 0;
};

class PhysicsWorld final : public RuntimeSystem {
 public:
  // The one world; made and registered with the runtime on first use.
  static PhysicsWorld& Instance();

  void FixedStep() override;
  // Brings a collider up to date with its object's layer and transform.
  void FollowCollider(ColliderRecord& c);
  // Every collider followed, and the transforms they hang from watched from now on.
  void FollowAllColliders();
  // Only the colliders below a watched transform that changed (or whose layer did).
  void FollowChangedColliders();
  // The watch no longer matches the colliders: the next step follows them all.
  void ForgetWatch();

  // ---- settings (Physics forwards here) ----
  Vector3 Gravity() const { return _gravity; }
  void SetGravity(Vector3 gravity);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  unsigned LayerMeets(int layer) const { return _meets[static_cast<std::size_t>(layer)]; }
  void ResetSettings();

  // ---- components made and gone ----
  // The world keeps room in its lists for every body and collider component there is,
  // awake or not, so that one made with a stage and woken in play allocates nothing.
  void Made(Collider& collider);
  void Made(Rigidbody& rigidbody);
  void Gone(const Collider& collider);
  void Gone(const Rigidbody& rigidbody);

  // ---- colliders ----
  void Enable(Collider& collider);
  void Disable(Collider& collider);
  void ShapeChanged(Collider& collider);
  void PlacementChanged(Collider& collider);  // trigger flag or centre
  Rigidbody* AttachedBody(const Collider& collider) const;

  // ---- bodies ----
  // The body's rigid body, made from the component's settings on first use.
  btRigidBody& Body(Rigidbody& rigidbody);
  // The same, with the colliders placed, so that its inertia is known.
  btRigidBody& PlacedBody(Rigidbody& rigidbody);
  void Enable(Rigidbody& rigidbody);
  void Disable(Rigidbody& rigidbody);
  // Mass, gravity, drag and constraints were changed; `kind` when kinematic switched.
  void SettingsChanged(Rigidbody& rigidbody, bool kind);

  // ---- tests, benchmarks and the state dump ----
  // The "physics" section of the state dump: gravity, ignored layer pairs, bodies.
  Json Dump() const;
  std::size_t ColliderCount() const { return _colliders.size(); }
  std::size_t BodyCount() const { return _bodies.size(); }
  // Collision objects in the Bullet world (rigid bodies included).
  int BulletObjectCount() const;

  // Where a body is in the simulation: a kinematic one where it is being moved to.
  static const btTransform& PoseOf(const BodyRecord& b);
  static Vector3 ToVector(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
  static btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }

 private:
  struct Bullet;
  // A contact point of a touching pair, as Bullet reported it this step.
  struct TouchPoint {
    std::uint64_t key;
    ColliderRecord* c0;  // on Bullet's body 0
    ColliderRecord* c1;
    const btManifoldPoint* point;
    bool trigger;
  };
  // A contact that began, as seen from side a (the lower serial).
  struct Event {
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
    std::array<ContactPoint, Collision::kMaxContacts> contacts{};
    int contactCount = 0;
    bool trigger = false;
  };

  PhysicsWorld();
  void EnsureBullet();
  void ApplyStructure();
  void Attach(ColliderRecord& c, BodyRecord* body);
  void Detach(ColliderRecord& c);
  void RebuildBody(BodyRecord& b);
  void ApplyBodySettings(BodyRecord& b);
  void AddToWorld(BodyRecord& b);
  void RemoveFromWorld(BodyRecord& b);
  void AddToWorld(ColliderRecord& c);
  void RemoveFromWorld(ColliderRecord& c);
  void ReAddAll();
  void RefreshTag(ColliderRecord& c);
  void RefreshTag(BodyRecord& b);
  BodyRecord* FindBody(const Collider& collider) const;
  bool BuildShape(ColliderRecord& c, Vector3 scale);
  void SyncCollider(ColliderRecord& c, std::uint64_t stamp);
  void SyncBody(BodyRecord& b);
  void PlaceTriggers(BodyRecord& b);
  void UpdateMass(BodyRecord& b);
  void WriteBack();
  void CollectContacts();
  void Deliver();
  void DeliverSide(const Event& e, bool sideA);
  void NoteEmptied();

  std::unique_ptr<Bullet> _bullet;
  std::vector<ColliderRecord*> _colliders;
  std::vector<BodyRecord*> _bodies;
  // Each collider under its transform and under each one above it, sorted by transform:
  // a watched transform that changed names the colliders to look at (its watch slot is
  // where its entries begin). Valid from one follow of every collider until the
  // colliders or their hierarchy change.
  std::vector<std::pair<const Transform*, ColliderRecord*>> _watch;
  std::vector<Ref<Transform>> _changedTransforms;
  // The colliders to look at in this step, one bit each by place in the collider list.
  std::vector<std::uint64_t> _changedBits;
  bool _watchValid = false;
  std::unordered_map<const GameObject*, BodyRecord*> _bodyOf;  // registered bodies
  // Entries of bodies that left, kept for the next body that registers, so that waking a
  // body made earlier allocates nothing. Room for every entry ever made.
  std::vector<std::unordered_map<const GameObject*, BodyRecord*>::node_type> _spareBodyEntries;
  std::size_t _collidersMade = 0, _bodiesMade = 0;  // components there are
  // Pairs touching: a pair that touches in this step and did not after the last began.
  TouchingPairs _touching;
  std::uint64_t _contactStep = 0;
  std::vector<TouchPoint> _points;
  std::vector<std::uint64_t> _eventKeys;
  std::vector<Event> _events;
  std::vector<Ref<Component>> _receivers;  // scratch of one delivery
  std::array<unsigned, 32> _meets{};
  Vector3 _gravity{0, -9.81f, 0};
  std::uint64_t _parentChanges = 0;
  std::uint32_t _nextSerial = 1;
  bool _structureDirty = false;
  bool _pairsDirty = false;
  bool _bulletDirty = false;  // the world emptied: start the next from scratch
};

}  // namespace Detail
}  // namespace Engine
