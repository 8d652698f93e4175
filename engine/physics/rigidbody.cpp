/*
 * Turns the settings and motion calls of a body component into work on its Bullet rigid body,
 * which the shared physics world makes and steps. Settings are kept in the component's own fields,
 * and setters then tell the world to apply them. Motion calls fetch the rigid body from the world,
 * which makes it on first use, while getters read the existing record and fall back to zero or the
 * transform. Construction must announce the component to the world, and destruction must take it
 * out again.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"

namespace Engine {
namespace {

using Detail::PhysicsWorld;

constexpr std::pair<std::string_view, RigidbodyConstraints> kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Adds the named bits to those already in bits, so a list of names builds up a union. A failure is
// reported through the reader and leaves bits as it was.
bool ReadConstraintName(unsigned& bits, const Json& j, FieldReader& r) {
  if (!j.is_string()) return r.Fail("expected a constraint name"), false;
  const std::string name = j.get<std::string>();
  for (const auto& [n, value] : kConstraintNames) {
    if (n == name) {
      bits |= static_cast<unsigned>(value);
      return true;
    }
  }
  return r.Fail("unknown constraint \"" + name + "\""), false;
}

}  // namespace

bool FieldCodec<RigidbodyConstraints>::Read(RigidbodyConstraints& out, const Json& j,
                                            FieldReader& r) {
  // Bits are gathered here first, so out keeps its old value when any part of the input is
  // rejected.
  unsigned bits = 0;
  if (j.is_number_integer()) {
    const long long v = j.get<long long>();
    // FreezeAll is 126, so its complement catches bit 1 and everything from 128 up: 18 (2 + 16)
    // passes, while 1 and 128 fail.
    if (v < 0 || (v & ~static_cast<long long>(RigidbodyConstraints::FreezeAll)) != 0)
      return r.Fail("constraint bits must be a combination of 2, 4, … 64"), false;
    bits = static_cast<unsigned>(v);
  } else if (j.is_array()) {
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      r.Push(std::to_string(i));
      // The read stands left of && so that it still runs after an earlier failure, and every bad
      // entry is reported under its own index. An empty list yields None.
      ok = ReadConstraintName(bits, j[i], r) && ok;
      r.Pop();
    }
    if (!ok) return false;
  } else if (!ReadConstraintName(bits, j, r)) {
    return false;
  }
  out = static_cast<RigidbodyConstraints>(bits);
  return true;
}

Rigidbody::Rigidbody() {
  PhysicsWorld::Instance().Made(*this);
}

Rigidbody::~Rigidbody() {
  // Leave the simulation before being counted out; _record still exists here because members are
  // destroyed after this body.
  PhysicsWorld::Instance().Disable(*this);
  PhysicsWorld::Instance().Gone(*this);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("_mass", &Rigidbody::_mass);
  t.Field("_drag", &Rigidbody::_drag);
  t.Field("_angularDrag", &Rigidbody::_angularDrag);
  t.Field("_useGravity", &Rigidbody::_useGravity);
  t.Field("_isKinematic", &Rigidbody::_isKinematic);
  t.Field("_constraints", &Rigidbody::_constraints);
}
ENGINE_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::OnEnable() {
  // The reflected field is bound to the member directly, without SetMass's check, so the mass is
  // checked again before the body enters the world.
  if (_mass <= 0) {
    Debug::LogWarning("[Rigidbody.OnEnable] the mass of \"" + Name() +
                      "\" must be positive; 1 is used");
    _mass = 1;
  }
  PhysicsWorld::Instance().Enable(*this);
}

void Rigidbody::OnDisable() {
  PhysicsWorld::Instance().Disable(*this);
}

void Rigidbody::OnDestroy() {
  PhysicsWorld::Instance().Disable(*this);
}

// ---- settings ----

void Rigidbody::SetMass(float mass) {
  // Written as a negated comparison so that NaN is refused too; the old mass stays.
  if (!(mass > 0)) {
    Debug::LogWarning("[Rigidbody.SetMass] the mass must be positive: " + std::to_string(mass));
    return;
  }
  _mass = mass;
  PhysicsWorld::Instance().SettingsChanged(*this, false);
}

void Rigidbody::SetDrag(float drag) {
  _drag = drag < 0 ? 0 : drag;
  PhysicsWorld::Instance().SettingsChanged(*this, false);
}

void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = drag < 0 ? 0 : drag;
  PhysicsWorld::Instance().SettingsChanged(*this, false);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (_useGravity == useGravity) return;
  _useGravity = useGravity;
  PhysicsWorld::Instance().SettingsChanged(*this, false);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  if (_isKinematic == isKinematic) return;
  _isKinematic = isKinematic;
  // True tells the world that the body switched between dynamic and kinematic, which the other
  // setters never do.
  PhysicsWorld::Instance().SettingsChanged(*this, true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  _constraints = static_cast<RigidbodyConstraints>(
      static_cast<unsigned>(constraints) & static_cast<unsigned>(RigidbodyConstraints::FreezeAll));
  PhysicsWorld::Instance().SettingsChanged(*this, false);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  const unsigned rotation = static_cast<unsigned>(RigidbodyConstraints::FreezeRotation);
  const unsigned bits = static_cast<unsigned>(_constraints);
  // Only the three rotation bits change: from 2, freezing gives 114 and unfreezing gives 2 again.
  // Unfreezing also clears an axis that was frozen singly.
  SetConstraints(static_cast<RigidbodyConstraints>(freeze ? bits | rotation : bits & ~rotation));
}

// ---- motion ----

Vector3 Rigidbody::Velocity() const {
  if (!_record || !_record->body) return {0, 0, 0};
  return PhysicsWorld::ToVector(_record->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (_isKinematic) return;
  btRigidBody& body = PhysicsWorld::Instance().Body(*this);
  // Bullet stores the velocity as given, so the factor is applied here to remove motion along axes
  // where it is 0.
  body.setLinearVelocity(PhysicsWorld::ToBullet(velocity) * body.getLinearFactor());
}

Vector3 Rigidbody::AngularVelocity() const {
  if (!_record || !_record->body) return {0, 0, 0};
  return PhysicsWorld::ToVector(_record->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  if (_isKinematic) return;
  btRigidBody& body = PhysicsWorld::Instance().Body(*this);
  body.setAngularVelocity(PhysicsWorld::ToBullet(velocity) * body.getAngularFactor());
}

Vector3 Rigidbody::Position() const {
  if (!_record || !_record->body) return GetTransform()->Position();
  return PhysicsWorld::ToVector(PhysicsWorld::PoseOf(*_record).getOrigin());
}

Quaternion Rigidbody::Rotation() const {
  if (!_record || !_record->body) return GetTransform()->Rotation();
  const btQuaternion q = PhysicsWorld::PoseOf(*_record).getRotation();
  // Bullet's quaternion keeps w last, whereas the engine's takes it first.
  return {q.w(), q.x(), q.y(), q.z()};
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (_isKinematic) return;
  btRigidBody& body = PhysicsWorld::Instance().Body(*this);
  const btVector3 f = PhysicsWorld::ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides force by mass, so multiplying first cancels it: acceleration 3 on mass 4
      // becomes force 12, which gives 3 again.
      body.applyCentralForce(f * _mass);
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (_isKinematic) return;
  // Inertia comes from the colliders, so they must be placed before it is read below.
  btRigidBody& body = PhysicsWorld::Instance().PlacedBody(*this);
  const btVector3 t = PhysicsWorld::ToBullet(torque);
  // Acceleration and velocity change act whatever the inertia: scale by it first.
  const btVector3 inertia = body.getInvInertiaDiagLocal();
  // Finds the torque that yields the angular acceleration v. Inertia is diagonal only in the
  // body's own frame, so v is turned into it, scaled per axis and turned back. With inverse
  // inertia 0.5, a wanted 3 becomes torque 6. An axis with inverse inertia 0 cannot be turned by
  // torque and gets 0, which also avoids dividing by zero.
  const auto byInertia = [&](const btVector3& v) {
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    btVector3 local = v * basis;  // into the body's frame
    for (int i = 0; i < 3; ++i)
      local[i] = inertia[i] != 0 ? local[i] / inertia[i] : 0;
    return basis * local;
  };
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      body.applyTorque(byInertia(t));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // Changes the velocity directly, so inertia plays no part; the angular factor still holds
      // back frozen axes.
      body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
      break;
  }
}

}  // namespace Engine
