/*
 * Passes a collider's life and changes on to the one PhysicsWorld, which keeps its state in the
 * collider's record. Made comes before any Enable, and Disable before Gone; setters only mark work
 * for a later step.
 */
#include "engine/physics/collider.h"

#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"

namespace Engine {

Collider::Collider() {
  // Creates the record that Enable reads without a null check.
  Detail::PhysicsWorld::Instance().Made(*this);
}

Collider::~Collider() {
  // Destroyed without its OnDisable (a detached copy): leave the world clean anyway.
  Detail::PhysicsWorld::Instance().Disable(*this);
  Detail::PhysicsWorld::Instance().Gone(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("_isTrigger", &Collider::_isTrigger);
  t.Field("_center", &Collider::_center);
}
ENGINE_REGISTER_COMPONENT(Collider);

void Collider::SetIsTrigger(bool isTrigger) {
  if (_isTrigger == isTrigger) return;
  _isTrigger = isTrigger;
  // A trigger has a collision object of its own while a body's solids share the body's shape, so
  // the collider is attached anew.
  Detail::PhysicsWorld::Instance().PlacementChanged(*this);
}

void Collider::SetCenter(Vector3 center) {
  if (_center == center) return;
  _center = center;
  Detail::PhysicsWorld::Instance().PlacementChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  return Detail::PhysicsWorld::Instance().AttachedBody(*this);
}

void Collider::ShapeChanged() {
  Detail::PhysicsWorld::Instance().ShapeChanged(*this);
}

void Collider::OnEnable() {
  Detail::PhysicsWorld::Instance().Enable(*this);
}

void Collider::OnDisable() {
  Detail::PhysicsWorld::Instance().Disable(*this);
}

void Collider::OnDestroy() {
  // Does nothing if OnDisable has already unregistered the collider.
  Detail::PhysicsWorld::Instance().Disable(*this);
}

}  // namespace Engine
