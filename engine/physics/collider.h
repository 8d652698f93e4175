#pragma once
// The base of the colliders: a shape on an object that other colliders meet.
//
// A collider with a body on its object or above it moves with that body; one without
// is static (the track). A trigger has no solid contacts: it reports, once per entry,
// each collider that begins to overlap it (Component::OnTriggerEnter, sent to both
// objects and to the objects of their bodies). Triggers meet solids and other
// triggers as long as one of the two belongs to a body; two statics never meet.
// Two solid colliders of which one is on a dynamic body push each other apart and are
// told once when they begin to touch (Component::OnCollisionEnter, with the points).
// Layers decide who meets whom (Physics::IgnoreLayerCollision).
//
// The shape grows and shrinks with its object's world scale from the next step on.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

class Rigidbody;

namespace Detail {
class PhysicsWorld;
struct ColliderRecord;
}  // namespace Detail

// A collider's shape in its own units, before its object's scale.
struct ColliderShape {
  enum class Kind { Sphere, Capsule, Box };
  Kind kind = Kind::Sphere;
  float radius = 0.5f;    // sphere, capsule
  float height = 2;       // capsule: end to end, caps included
  int direction = 1;      // capsule: axis 0 = x, 1 = y, 2 = z
  Vector3 size{1, 1, 1};  // box: edge lengths
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  static void Reflect(TypeBuilder<Collider>& t);

  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool isTrigger);
  // The shape's centre in the object's local space.
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center);
  // The body this collider moves with, or null for a static collider.
  Rigidbody* AttachedRigidbody() const;
  // The shape in its own units.
  virtual ColliderShape Shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Subclasses call this when their size fields change.
  void ShapeChanged();

 private:
  friend class Detail::PhysicsWorld;

  std::unique_ptr<Detail::ColliderRecord> _record;
  Vector3 _center{0, 0, 0};
  bool _isTrigger = false;
};

}  // namespace Engine
