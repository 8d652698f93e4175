#pragma once
// A body that the physics step moves. Its colliders are those on its object and on the
// objects below it that have no body of their own.
//
// A dynamic body falls under gravity, is pushed by contacts and forces, and writes its
// world pose to its transform after every step; moving its transform by code puts it
// there for the next step (its velocity is kept). A kinematic body follows its
// transform: it is moved smoothly to where the transform is at the start of each
// step, so what it pushes reacts; forces and velocity writes do not act on it, and
// switching it back to dynamic starts it from rest.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

namespace Detail {
class PhysicsWorld;
struct BodyRecord;
}  // namespace Detail

enum class ForceMode {
  Force,           // mass × distance / time², over the next step
  Acceleration,    // distance / time², over the next step, whatever the mass
  Impulse,         // mass × distance / time, at once
  VelocityChange,  // distance / time, at once, whatever the mass
};

// Axes a dynamic body may not move along or turn about (bits).
enum class RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAll(RigidbodyConstraints value, RigidbodyConstraints bits) {
  return (static_cast<unsigned>(value) & static_cast<unsigned>(bits)) ==
         static_cast<unsigned>(bits);
}

// In documents: a number of bits, a name ("FreezeRotation") or a list of names.
template <>
struct FieldCodec<RigidbodyConstraints> {
  static bool Read(RigidbodyConstraints& out, const Json& j, FieldReader& r);
};

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;
  static void Reflect(TypeBuilder<Rigidbody>& t);

  // ---- settings ----
  float Mass() const { return _mass; }
  void SetMass(float mass);  // > 0
  // Linear and angular drag: the share of velocity lost per second (0: none).
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  bool IsKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool isKinematic);
  RigidbodyConstraints Constraints() const { return _constraints; }
  void SetConstraints(RigidbodyConstraints constraints);
  bool FreezeRotation() const { return HasAll(_constraints, RigidbodyConstraints::FreezeRotation); }
  void SetFreezeRotation(bool freeze);

  // ---- motion ----
  // World velocity; a kinematic body reports how it moved over the last step.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  // World angular velocity in radians per second.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  // The body's pose in the simulation (the transform's after each step).
  Vector3 Position() const;
  Quaternion Rotation() const;
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Detail::PhysicsWorld;

  std::unique_ptr<Detail::BodyRecord> _record;
  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
