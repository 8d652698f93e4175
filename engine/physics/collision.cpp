/*
 * Reads a contact through weak handles, so once a handler destroys the other collider these
 * getters give null; object and transform are reached through that collider.
 */
#include "engine/physics/collision.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

Collider* Collision::GetCollider() const {
  return _collider.Get();
}

Rigidbody* Collision::GetRigidbody() const {
  return _rigidbody.Get();
}

GameObject* Collision::GetGameObject() const {
  const Collider* c = _collider.Get();
  return c ? c->GetGameObject() : nullptr;
}

Transform* Collision::GetTransform() const {
  const Collider* c = _collider.Get();
  return c ? c->GetTransform() : nullptr;
}

const ContactPoint& Collision::GetContact(int index) const {
  // With no contacts this reads slot 0, a default point.
  if (index < 0 || index >= _contactCount) index = 0;
  return _contacts[static_cast<std::size_t>(index)];
}

}  // namespace Engine
