/*
 * Describes a capsule to the physics world in unscaled units. Setters that change a value mark the
 * shape stale, and the world reads Shape() when it rebuilds.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>();
  t.Field("_radius", &CapsuleCollider::_radius);
  t.Field("_height", &CapsuleCollider::_height);
  t.Field("_direction", &CapsuleCollider::_direction);
}
ENGINE_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetRadius(float radius) {
  if (_radius == radius) return;
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (_height == height) return;
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // A bad axis is logged and the old one kept; BuildShape also clamps the axis it reads.
  if (direction < 0 || direction > 2) {
    Debug::LogError("[CapsuleCollider.SetDirection] the axis must be 0 (x), 1 (y) or 2 (z), not " +
                    std::to_string(direction));
    return;
  }
  if (_direction == direction) return;
  _direction = direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = _radius;
  // The caps are part of this height: at scale 1, radius 0.5 and height 2 leave a cylinder of 2 -
  // 2 × 0.5 = 1.
  s.height = _height;
  s.direction = _direction;
  return s;
}

}  // namespace Engine
