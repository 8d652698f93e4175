#include "engine/core/runtime.h"

#include <algorithm>

#include "engine/core/engine_state.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Engine {
namespace {

constexpr std::size_t kPrefetchAhead = 4;

template <class T>
T* Resolve(std::uint32_t slot, std::uint32_t generation) {
  return static_cast<T*>(ObjectRegistry::Lookup(slot, generation));
}

}  // namespace

// ---- update lists ---------------------------------------------------------------

namespace Detail {

void HookList::Insert(std::uint64_t order, Component& component) {
  const auto at =
      std::lower_bound(entries.begin(), entries.end(), order,
                       [](const Entry& e, std::uint64_t value) { return e.order < value; });
  if (at != entries.end() && at->order == order) {
    at->component = &component;  // its own hole, left this frame
    return;
  }
  const auto index = static_cast<std::size_t>(at - entries.begin());
  entries.insert(at, {order, &component});
  // A pass under way goes on with the entry it was at.
  if (inPass && index <= cursor) ++cursor;
}

void HookList::Remove(std::uint64_t order, const Component& component) {
  const auto at =
      std::lower_bound(entries.begin(), entries.end(), order,
                       [](const Entry& e, std::uint64_t value) { return e.order < value; });
  if (at == entries.end() || at->component != &component) return;
  at->component = nullptr;
  holes = true;
}

void HookList::CloseHoles() {
  if (!holes || inPass) return;
  std::erase_if(entries, [](const Entry& e) { return e.component == nullptr; });
  holes = false;
}

}  // namespace Detail

// Started, enabled on an active object and not being destroyed: the component's hooks
// run from now on.
void Runtime::List(Component& c) {
  if (c._listed || !c._started || !c._enabledCalled || c._destroying) return;
  c._listed = true;
  if (c._hooks & kHookUpdate) _update.Insert(c._order, c);
  if (c._hooks & kHookFixedUpdate) _fixedUpdate.Insert(c._order, c);
  if (c._hooks & kHookLateUpdate) _lateUpdate.Insert(c._order, c);
}

void Runtime::Unlist(Component& c) {
  if (!c._listed) return;
  c._listed = false;
  if (c._hooks & kHookUpdate) _update.Remove(c._order, c);
  if (c._hooks & kHookFixedUpdate) _fixedUpdate.Remove(c._order, c);
  if (c._hooks & kHookLateUpdate) _lateUpdate.Remove(c._order, c);
}

// ---- the frame ----------------------------------------------------------------

void Runtime::Step(double unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  _inFrame = true;
  Routines::BeginFrame();
  // Frame k (counted from 0) runs at the game time reached after its own delta.
  Time::_unscaledDeltaTime = unscaledDelta;
  Time::_unscaledTime += unscaledDelta;
  Time::_deltaTime = std::min(unscaledDelta, Time::_maximumDeltaTime) * Time::_timeScale;
  Time::_time += Time::_deltaTime;

  RunPendingStarts();

  // Systems are walked by index: one may join while another steps (a service that
  // starts on first use, from a contact in the physics step), and must not pull the
  // list from under the walk.
  // Fixed steps catch up with game time.
  const double dt = Time::_fixedDeltaTime;
  while (Time::_fixedTime + dt <= Time::_time + Time::kEpsilon) {
    Time::_fixedTime += dt;
    Time::_inFixedStep = true;
    Dispatch<&Component::FixedUpdate>(_fixedUpdate);
    for (std::size_t i = 0; i < _systems.size(); ++i)
      _systems[i]->FixedStep();
    Routines::NotePhysicsStep();
    Routines::Resume(Routines::Phase::FixedUpdate);
    Time::_inFixedStep = false;
  }

  for (std::size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->PollInput();

  RunPendingStarts();
  Dispatch<&Component::Update>(_update);
  RunInvokes();
  Routines::Resume(Routines::Phase::NextFrame);
  Dispatch<&Component::LateUpdate>(_lateUpdate);

  for (std::size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->Draw();
  Routines::Resume(Routines::Phase::EndOfFrame);

  ProcessDestruction();
  SceneManager::ProcessPendingLoad();
  ProcessDestruction();
  for (std::size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->EndFrame();

  _update.CloseHoles();
  _fixedUpdate.CloseHoles();
  _lateUpdate.CloseHoles();
  _inFrame = false;
  ++Time::_frameCount;
}

template <void (Component::*Hook)()>
void Runtime::Dispatch(Detail::HookList& list) {
  // Components that start meanwhile wait for the next pass; one enabled again during
  // the pass is called in it when its place comes after the one being called.
  list.inPass = true;
  for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
    // Components lie apart in memory: fetch one a few places ahead while this one runs.
    if (list.cursor + kPrefetchAhead < list.entries.size())
      __builtin_prefetch(list.entries[list.cursor + kPrefetchAhead].component);
    if (Component* c = list.entries[list.cursor].component) (c->*Hook)();
  }
  list.inPass = false;
}

void Runtime::RunPendingStarts() {
  // Start may make further components; they start in the same pass.
  int guard = 0;
  for (; !_pendingStart.empty() && guard < kMaxRounds; ++guard) {
    _startScratch.swap(_pendingStart);
    for (const Entry& e : _startScratch) {
      Component* c = Resolve<Component>(e.slot, e.generation);
      if (!c || c->_started || c->_destroying || !c->_enabledCalled) continue;
      c->_started = true;
      List(*c);
      c->Start();
    }
    _startScratch.clear();
    const std::size_t room = std::max(_pendingStart.capacity(), _startScratch.capacity());
    _pendingStart.reserve(room);
    _startScratch.reserve(room);
  }
  if (!_pendingStart.empty())
    Debug::LogWarning("[Runtime] Start kept making components for " + std::to_string(kMaxRounds) +
                      " rounds; the rest start next frame.");
}

// ---- lifecycle ----------------------------------------------------------------

void Runtime::Adopt(GameObject& object) {
  // Every object below becomes live before any component wakes, so that Awake sees
  // the whole copy.
  struct Marker {
    static void Mark(GameObject& go) {
      go._live = true;
      for (auto& child : go._transform->_children)
        Mark(*child);
    }
  };
  Marker::Mark(object);
  const Transform* parent = object._transform->Parent();
  RefreshActive(object, parent ? parent->GetGameObject()->ActiveInHierarchy() : true);
}

void Runtime::OnComponentAdded(Component& component, std::uint8_t hooks) {
  component._order = _nextOrder++;
  component._hooks = hooks;
  // Room to queue every object there is for Start, so that components made with a stage
  // and woken in play allocate nothing when they are queued (the list it swaps with
  // takes the same room after the next round of starts).
  const std::size_t live = ObjectRegistry::LiveCount();
  if (_pendingStart.capacity() < live) _pendingStart.reserve(2 * live);
  GameObject& go = *component.GetGameObject();
  if (!go._live || !go._activeInHierarchy) return;
  component._awoken = true;
  component.Awake();
  if (component._enabled) Enable(component);
}

void Runtime::Enable(Component& c) {
  if (c._enabledCalled || c._destroying) return;
  c._enabledCalled = true;
  c.OnEnable();
  if (!c._started) {
    _pendingStart.push_back({c.InstanceId(), c.Generation()});
  } else if (c._enabledCalled) {
    List(c);
  }
}

void Runtime::Disable(Component& c) {
  if (!c._enabledCalled) return;
  c._enabledCalled = false;
  Unlist(c);
  c.OnDisable();
}

void Runtime::RefreshActive(GameObject& go, bool parentActive) {
  const bool active = go._live && !go._destroying && parentActive && go._activeSelf;
  if (active == go._activeInHierarchy) return;
  go._activeInHierarchy = active;
  if (active && go._renewed) {
    // A renewed object's components are ordered as if made now, an object's own
    // before its children's, as a copy's are.
    go._renewed = false;
    for (auto& c : go._components)
      c->_order = _nextOrder++;
  }
  const Ref<GameObject> self(&go);
  // Hooks may add components or children; walk by index and re-check the object.
  for (std::size_t i = 0; i < go._components.size() && self; ++i) {
    Component& c = *go._components[i];
    if (c._destroying) continue;
    if (active) {
      if (!c._awoken) {
        c._awoken = true;
        c.Awake();
        if (!self || !go._activeInHierarchy) return;
      }
      if (c._enabled) Enable(c);
    } else {
      Disable(c);
      Routines::StopAll(&c);
    }
    if (!self || go._activeInHierarchy != active) return;
  }
  if (!self) return;
  for (std::size_t i = 0; i < go._transform->_children.size(); ++i)
    RefreshActive(*go._transform->_children[i], active);
}

void Runtime::Renew(GameObject& object) {
  if (object._activeInHierarchy) return;
  object._renewed = true;
  for (auto& c : object._components)
    c->_started = false;
  for (auto& child : object._transform->_children)
    Renew(*child);
}

// ---- destruction --------------------------------------------------------------

void Runtime::Destroy(Object* object, double delay) {
  if (!object) return;
  const Entry e{object->InstanceId(), object->Generation()};
  if (delay > 0) {
    _delayedDestroy.push_back({e, Time::GetTime() + delay});
  } else {
    _destroyQueue.push_back(e);
  }
}

void Runtime::DestroyImmediate(Object* object) {
  if (object) DestroyNow(*object);
}

bool Runtime::InDestroyQueue(const Object& o) {
  for (const Entry& e : _destroyQueue)
    if (e.slot == o.InstanceId() && e.generation == o.Generation()) return true;
  return false;
}

bool Runtime::IsDestroyPending(const GameObject& object) {
  for (const GameObject* go = &object; go;) {
    if (go->_destroying || (!_destroyQueue.empty() && InDestroyQueue(*go))) return true;
    const Transform* parent = go->_transform->Parent();
    go = parent ? parent->GetGameObject() : nullptr;
  }
  return false;
}

bool Runtime::IsDestroyPending(const Component& c) {
  if (c._destroying || (!_destroyQueue.empty() && InDestroyQueue(c))) return true;
  return c._gameObject && IsDestroyPending(*c._gameObject);
}

void Runtime::ProcessDestruction() {
  const double now = Time::_time;
  for (std::size_t i = 0; i < _delayedDestroy.size();) {
    if (_delayedDestroy[i].due <= now + Time::kEpsilon) {
      _destroyQueue.push_back(_delayedDestroy[i].entry);
      _delayedDestroy[i] = _delayedDestroy.back();
      _delayedDestroy.pop_back();
    } else {
      ++i;
    }
  }
  // OnDestroy may destroy more; those go too, in this same frame.
  int guard = 0;
  for (; !_destroyQueue.empty() && guard < kMaxRounds; ++guard) {
    _destroyScratch.swap(_destroyQueue);
    for (const Entry& e : _destroyScratch) {
      if (Object* o = ObjectRegistry::Lookup(e.slot, e.generation)) DestroyNow(*o);
    }
    _destroyScratch.clear();
  }
  if (!_destroyQueue.empty())
    Debug::LogWarning("[Runtime] OnDestroy kept destroying for " + std::to_string(kMaxRounds) +
                      " rounds; the rest go at the end of the next frame.");
}

void Runtime::DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    if (go->_destroying) return;
    TearDown(*go);
    FreeObject(*go);
    return;
  }
  auto* c = dynamic_cast<Component*>(&object);
  if (!c || c->_destroying) return;
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("[Runtime.Destroy] a transform cannot be destroyed; destroy its object");
    return;
  }
  TearDown(*c);
  c->GetGameObject()->_transform->MarkLayout(Transform::kLayoutSelf);
  auto& list = c->GetGameObject()->_components;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Runtime::TearDown(Component& c) {
  c._destroying = true;
  Unlist(c);
  Disable(c);
  if (c._awoken) c.OnDestroy();
  Routines::StopAll(&c);
}

void Runtime::TearDown(GameObject& go) {
  go._destroying = true;
  for (std::size_t i = 0; i < go._components.size(); ++i) {
    Component& c = *go._components[i];
    if (!c._destroying) TearDown(c);
  }
  for (std::size_t i = 0; i < go._transform->_children.size(); ++i) {
    GameObject& child = *go._transform->_children[i];
    if (!child._destroying) TearDown(child);
  }
}

void Runtime::FreeObject(GameObject& go) {
  std::unique_ptr<GameObject> owned;
  if (Transform* parent = go._transform->Parent()) {
    parent->MarkLayout(Transform::kLayoutSelf);  // it has one child fewer
    auto& siblings = parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&go](const auto& p) { return p.get() == &go; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else if (go._scene) {
    owned = go._scene->TakeRoot(&go);
  }
  // `owned` frees the object, its components and its children here.
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->GetTransform()->Parent()) {
    Debug::LogWarning("[Runtime.DontDestroyOnLoad] only root objects survive scene loads: " +
                      object->Name());
    return;
  }
  SceneManager::MarkPersistent(object);
}

void Runtime::Reset() {
  for (Scene* scene : SceneManager::LoadedScenes()) {
    for (GameObject* go : scene->RootObjects())
      TearDown(*go);
  }
  SceneManager::Reset();
  Routines::Clear();
  for (Detail::HookList* list : {&_update, &_fixedUpdate, &_lateUpdate})
    *list = Detail::HookList{};
  _pendingStart.clear();
  _destroyQueue.clear();
  _delayedDestroy.clear();
  _invokes.clear();
  Time::Reset();
  EngineState::ResetAll();
}

void Runtime::AddSystem(RuntimeSystem* system) {
  if (system && std::find(_systems.begin(), _systems.end(), system) == _systems.end())
    _systems.push_back(system);
}

void Runtime::RemoveSystem(RuntimeSystem* system) {
  std::erase(_systems, system);
}

// ---- delayed calls ------------------------------------------------------------

void Runtime::AddInvoke(Component& component, std::string method, double delay) {
  _invokes.push_back({{component.InstanceId(), component.Generation()},
                      std::move(method),
                      Time::GetTime() + (delay > 0 ? delay : 0)});
}

void Runtime::ReserveInvokes(std::size_t count) {
  _invokes.reserve(_invokes.size() + count);
}

void Runtime::CancelInvokes(const Component& component, std::string_view method, bool all) {
  std::erase_if(_invokes, [&](const PendingInvoke& p) {
    return p.entry.slot == component.InstanceId() && p.entry.generation == component.Generation() &&
           (all || p.method == method);
  });
}

bool Runtime::IsInvoking(const Component& component, std::string_view method) {
  return std::any_of(_invokes.begin(), _invokes.end(), [&](const PendingInvoke& p) {
    return p.entry.slot == component.InstanceId() && p.entry.generation == component.Generation() &&
           p.method == method;
  });
}

void Runtime::RunInvokes() {
  const double now = Time::_time;
  for (std::size_t i = 0; i < _invokes.size();) {
    if (_invokes[i].due > now + Time::kEpsilon) {
      ++i;
      continue;
    }
    PendingInvoke call = std::move(_invokes[i]);
    _invokes.erase(_invokes.begin() + static_cast<std::ptrdiff_t>(i));
    Component* c = Resolve<Component>(call.entry.slot, call.entry.generation);
    if (!c || c->_destroying || !c->Type()) continue;
    if (const auto* method = c->Type()->FindMethod(call.method)) (*method)(*c);
  }
}

}  // namespace Engine
