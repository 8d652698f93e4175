#pragma once
// The frame loop and the lifecycle of objects and components.
//
// One frame, in order:
//   1. Start for components that have not started
//   2. fixed steps, as many as game time allows; each: FixedUpdate, the systems'
//      physics step and contact notifications, routines waiting for the physics step
//   3. input (systems)
//   4. Start for components made since, then Update
//   5. delayed calls that are due, routines waiting for the next frame
//   6. LateUpdate
//   7. drawing (systems)
//   8. routines waiting for the end of the frame
//   9. destruction of everything destroyed this frame, then a requested scene load
//
// Engine services (physics, input, rendering, audio) plug in as RuntimeSystems.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class Component;
class GameObject;

namespace Detail {

// The components with one per-frame hook that can run (started, enabled on an active
// object, not being destroyed), in the order they were added. A component joins on its
// start and on being enabled again and leaves on being disabled or destroyed; a leaving
// component leaves a hole, filled or closed after the pass, so a pass under way keeps
// its place.
struct HookList {
  struct Entry {
    std::uint64_t order;
    Component* component;  // null: a hole; never a component that has gone
  };
  std::vector<Entry> entries;
  std::size_t cursor = 0;  // the entry being called while a pass is under way
  bool inPass = false;
  bool holes = false;
  void Insert(std::uint64_t order, Component& component);
  void Remove(std::uint64_t order, const Component& component);
  void CloseHoles();
};

}  // namespace Detail

// A service stepped by the frame loop (the Service Locator and Update Method patterns).
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  // After the FixedUpdate calls of a fixed step: step the simulation, notify contacts.
  virtual void FixedStep() {}
  // Read input for this frame.
  virtual void PollInput() {}
  // Draw the frame, after LateUpdate.
  virtual void Draw() {}
  // After destruction at the end of the frame.
  virtual void EndFrame() {}
};

class Runtime {
 public:
  // Runs one frame whose real duration was `unscaledDelta` seconds.
  static void Step(double unscaledDelta);
  // Destroys every object (with their OnDisable and OnDestroy calls), stops every
  // routine, resets the clocks and clears every module's program-long state (see
  // EngineState: input, drawing settings, labels, physics settings, the UI pointer);
  // systems stay registered.
  static void Reset();

  // Systems are stepped in the order they were added; the runtime does not own them.
  static void AddSystem(RuntimeSystem* system);
  static void RemoveSystem(RuntimeSystem* system);

  // Destroys an object or component at the end of this frame, or after `delay`
  // seconds of game time.
  static void Destroy(Object* object, double delay = 0);
  // Destroys at once. Never destroy an object whose code is still running.
  static void DestroyImmediate(Object* object);
  // True once the component, its object or an object above it is set to go at the end
  // of this frame (or is going now): contact notifications skip such things.
  static bool IsDestroyPending(const Component& component);
  static bool IsDestroyPending(const GameObject& object);
  // Keeps a root object alive across scene loads.
  static void DontDestroyOnLoad(GameObject* object);

  // Hands a detached object (and its children) to the runtime: it becomes live and,
  // if active, its components wake. Used by object creation and document copies.
  static void Adopt(GameObject& object);
  // Whether a frame is being run (false between frames).
  static bool InFrame() { return _inFrame; }
  // Makes an inactive object's components (and those of everything below it) start
  // again the next time it becomes active, as a new copy's would: each enabled one is
  // queued for Start and joins the update lists behind everything made before. Pools
  // that hand the same objects out again use it; an active object is left as it is.
  static void Renew(GameObject& object);

  // Delayed calls by method name (see Component::Invoke).
  static void AddInvoke(Component& component, std::string method, double delay);
  // Room for `count` more delayed calls pending at once, for what a stage made knowing
  // that each of its objects will wait for one: queueing them allocates nothing.
  static void ReserveInvokes(std::size_t count);
  static void CancelInvokes(const Component& component, std::string_view method, bool all);
  static bool IsInvoking(const Component& component, std::string_view method);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;

  struct Entry {
    std::uint32_t slot, generation;
  };
  struct Delayed {
    Entry entry;
    double due;
  };
  struct PendingInvoke {
    Entry entry;
    std::string method;
    double due;
  };

  static bool InDestroyQueue(const Object& object);
  static void OnComponentAdded(Component& component, std::uint8_t hooks);
  static void List(Component& component);
  static void Unlist(Component& component);
  static void RefreshActive(GameObject& object, bool parentActive);
  static void Enable(Component& component);
  static void Disable(Component& component);
  static void RunPendingStarts();
  template <void (Component::*Hook)()>
  static void Dispatch(Detail::HookList& list);
  static void RunInvokes();
  static void ProcessDestruction();
  static void DestroyNow(Object& object);
  static void TearDown(GameObject& object);
  static void TearDown(Component& component);
  static void FreeObject(GameObject& object);

  static inline Detail::HookList _update, _fixedUpdate, _lateUpdate;
  static inline std::uint64_t _nextOrder = 1;
  static inline std::vector<Entry> _pendingStart, _startScratch;
  static inline std::vector<Entry> _destroyQueue, _destroyScratch;
  static inline std::vector<Delayed> _delayedDestroy;
  static inline std::vector<PendingInvoke> _invokes;
  static inline std::vector<RuntimeSystem*> _systems;
  static inline bool _inFrame = false;
  // Start making components and OnDestroy destroying more are followed this many rounds
  // within one frame; what is left then waits for the next frame, with a warning.
  static constexpr int kMaxRounds = 64;
};

// Shorthands in the engine's usual spelling.
inline void Destroy(Object* object, double delay = 0) {
  Runtime::Destroy(object, delay);
}
inline void DestroyImmediate(Object* object) {
  Runtime::DestroyImmediate(object);
}
inline void DontDestroyOnLoad(GameObject* object) {
  Runtime::DontDestroyOnLoad(object);
}

}  // namespace Engine
