/*
 * Describes a box to the physics world in unscaled units; a new size only marks the shape stale,
 * and the world rebuilds it later.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/type_registry.h"

namespace Engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>();
  t.Field("_size", &BoxCollider::_size);
}
ENGINE_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetSize(Vector3 size) {
  if (_size == size) return;
  _size = size;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = _size;
  return s;
}

}  // namespace Engine
