/*
 * Describes a ball to the physics by one radius, from which Shape() builds a fresh description on
 * each call.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/core/type_registry.h"

namespace Engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>();
  t.Field("_radius", &SphereCollider::_radius);
}
ENGINE_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetRadius(float radius) {
  // Setting the same radius again does not trigger ShapeChanged().
  if (_radius == radius) return;
  _radius = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = _radius;
  return s;
}

}  // namespace Engine
