#pragma once
// What a component learns when a solid contact begins (Component::OnCollisionEnter).

#include <array>
#include <span>

#include "engine/core/object.h"
#include "engine/math/math_types.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

namespace Detail {
class PhysicsWorld;
}

struct ContactPoint {
  Vector3 point{0, 0, 0};   // where the two surfaces meet, in world space
  Vector3 normal{0, 1, 0};  // unit, from the other collider towards this one
  float separation = 0;     // gap between the surfaces; negative while they overlap
};

class Collision {
 public:
  static constexpr int kMaxContacts = 8;

  // The other collider, or null once it has been destroyed.
  Collider* GetCollider() const;
  // The other collider's body, or null for a static collider.
  Rigidbody* GetRigidbody() const;
  // The other collider's object and transform.
  GameObject* GetGameObject() const;
  Transform* GetTransform() const;
  // The other body's velocity minus this body's, as they met (static: zero).
  Vector3 RelativeVelocity() const { return _relativeVelocity; }
  int ContactCount() const { return _contactCount; }
  // The contact at `index` (0 … ContactCount() - 1; others read as the first).
  const ContactPoint& GetContact(int index) const;
  std::span<const ContactPoint> Contacts() const {
    return {_contacts.data(), static_cast<std::size_t>(_contactCount)};
  }

 private:
  friend class Detail::PhysicsWorld;

  Ref<Collider> _collider;
  Ref<Rigidbody> _rigidbody;
  Vector3 _relativeVelocity{0, 0, 0};
  std::array<ContactPoint, kMaxContacts> _contacts{};
  int _contactCount = 0;
};

}  // namespace Engine
