#pragma once
// The base of every state of a keyed state machine (the State pattern). A state is a
// plain object: it never switches the machine itself but asks for a transition through
// the callback the machine handed it, and it runs its routines on the component that the
// machine's owner lent it (the routine owner), which it holds only as a weak handle.
//
// Derived states override the hooks (Init_, Release_, Start_, Finish_, Update_); the
// machine calls the public wrappers.

#include <any>
#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Quillfen::Util::SimpleFSM {

template <class TKey>
class SimpleState {
 public:
  // The machine's transition request: the key to change to and the start parameter.
  using ChangeStateCallback = std::function<void(TKey key, const std::any& param)>;

  SimpleState() = default;
  virtual ~SimpleState() = default;
  SimpleState(const SimpleState&) = delete;
  SimpleState& operator=(const SimpleState&) = delete;

  // The key this state stands for.
  virtual TKey StateKey() const = 0;

  // Releases the state first, then keeps the owner and the callback and runs Init_.
  void Init(Engine::Ref<Engine::Component> coroutineOwner, ChangeStateCallback onChangeState,
            const std::any& initParam = {}) {
    Release();
    _coroutineOwner = coroutineOwner;
    _onChangeState = std::move(onChangeState);
    Init_(initParam);
  }
  // Forgets the owner and the callback, then runs Release_.
  void Release() {
    _coroutineOwner.Reset();
    _onChangeState = nullptr;
    Release_();
  }
  void Start(TKey preStateKey, const std::any& startParam = {}) { Start_(preStateKey, startParam); }
  void Finish(TKey nextStateKey) { Finish_(nextStateKey); }
  void Update() { Update_(); }

 protected:
  // ---- hooks (default: nothing) ----
  virtual void Init_(const std::any& /*initParam*/) {}
  virtual void Release_() {}
  virtual void Start_(TKey /*preStateKey*/, const std::any& /*startParam*/) {}
  virtual void Finish_(TKey /*nextStateKey*/) {}
  virtual void Update_() {}

  // ---- routines on the owner ----
  // Starts `routine` on the owner; without an owner logs an error and returns an empty
  // handle (the routine is dropped unrun).
  Engine::RoutineHandle StartCoroutine(Engine::Routine routine) {
    Engine::Component* owner = _coroutineOwner.Get();
    if (!owner) {
      Engine::Debug::LogError(
          "[SimpleFSM.SimpleState.StartCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다.");
      return {};
    }
    return owner->StartCoroutine(std::move(routine));
  }
  // Stops the routine in `handle` if it is set, starts `routine` and keeps its handle
  // there. Without an owner logs an error and leaves `handle` as it is.
  void SwapCoroutine(Engine::RoutineHandle& handle, Engine::Routine routine) {
    Engine::Component* owner = _coroutineOwner.Get();
    if (!owner) {
      Engine::Debug::LogError(
          "[SimpleFSM.SimpleState.SwapCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다.");
      return;
    }
    if (handle) owner->StopCoroutine(handle);
    handle = owner->StartCoroutine(std::move(routine));
  }
  // Stops the routine if the handle is set and there is an owner; the caller's handle is
  // left as it is.
  void StopCoroutine(Engine::RoutineHandle handle) {
    Engine::Component* owner = _coroutineOwner.Get();
    if (handle && owner) owner->StopCoroutine(handle);
  }
  // Like StopCoroutine, and empties `handle` in every case.
  void ReleaseCoroutine(Engine::RoutineHandle& handle) {
    StopCoroutine(handle);
    handle = {};
  }

  // Asks the machine to change to `key`; a released state asks nobody.
  void ChangeState(TKey key, const std::any& param = {}) {
    if (!_onChangeState) return;
    // The transition may release this state, which clears the callback while it runs.
    const ChangeStateCallback callback = _onChangeState;
    callback(key, param);
  }

 private:
  Engine::Ref<Engine::Component> _coroutineOwner;
  ChangeStateCallback _onChangeState;
};

}  // namespace Quillfen::Util::SimpleFSM
