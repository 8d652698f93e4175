#pragma once
// The base of every scene component. The runtime calls the lifecycle hooks:
//   Awake      once, when the component first exists on an active object
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, before its first Update or FixedUpdate
//   FixedUpdate each physics step; Update each frame; LateUpdate after every Update
//   OnDisable  each time it stops being enabled on an active object
//   OnDestroy  once, when it is destroyed (if Awake ran)
//   OnTriggerEnter, OnCollisionEnter  after the physics step in which a contact began
//              (see engine/physics/collider.h)
// Only the hooks a type overrides are called: the runtime notes them when the
// component is added, so components without per-frame work cost nothing per frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Engine {

class Collider;
class Collision;
class GameObject;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  // ---- owner ----
  GameObject* GetGameObject() const { return _gameObject; }
  Transform* GetTransform() const;
  const std::string& Name() const override;
  // The registered type of this component (null for unregistered types).
  const TypeInfo* Type() const { return _type; }

  // ---- enabling ----
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  // True while it is being torn down (its OnDisable and OnDestroy run), just before it
  // goes: searches for components no longer find it.
  bool IsDestroying() const { return _destroying; }
  // The per-frame and contact hooks its type overrides (HookBits, type_info.h).
  std::uint8_t Hooks() const { return _hooks; }

  // ---- lookups (forwarded to the owner) ----
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // ---- routines ----
  // Starts a routine on this component; logs an error and returns an empty handle
  // when the object is inactive.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // ---- delayed calls by name (the type registers its invokable methods) ----
  void Invoke(std::string_view method, double delaySeconds);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // ---- lifecycle hooks ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // ---- contact notifications (after each physics step, on the main thread) ----
  // Sent to the enabled components of both objects and of the objects of their bodies.
  // A trigger and another collider began to overlap.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // Two solid colliders began to touch.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Routines;
  template <class T>
  friend T* ComponentCast(Component* c);

  GameObject* _gameObject = nullptr;  // the owner; it outlives its components
  const TypeInfo* _type = nullptr;
  std::uint32_t _routineCount = 0;
  std::uint32_t _castNumber = 0;  // the concrete type's number, learnt on the first cast
  std::uint64_t _order = 0;       // when it was added: its place in the update lists
  std::uint8_t _hooks = 0;        // the hooks its type overrides
  bool _listed = false;           // in the update lists of its hooks: it can run
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _destroying = false;
};

}  // namespace Engine
