#pragma once
// A keyed state machine: each state is an object of its own, registered in a StateSet
// under a key. The machine knows the current state, forwards its owner's per-frame call
// to it and performs transitions; states ask for transitions through a callback bound
// to the machine's virtual ChangeState, so a derived machine's override sees every
// request.
//
//   auto states = std::make_shared<StateSet<State>>();
//   states->Set(State::Init, std::make_shared<InitState>());
//   fsm.Init(states, routineOwner, fields);   // fsm now holds `states` itself
//   fsm.ChangeState(State::Init);
//   ...
//   fsm.Release();                            // `states` is empty again
//
// The machine owns nothing it did not get from its caller: it shares the caller's set,
// empties it on Release and keeps the routine owner as a weak handle. Failures are
// logged as errors and leave the machine as it was.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "framework/util/statemachine/simple_state.h"
#include "framework/util/statemachine/state_set.h"

namespace Quillfen::Util::SimpleFSM {

template <class TKey>
class SimpleStateMachine {
 public:
  using State = SimpleState<TKey>;
  using StatePtr = std::shared_ptr<State>;
  using StateSetPtr = std::shared_ptr<StateSet<TKey>>;

  SimpleStateMachine() = default;
  virtual ~SimpleStateMachine() = default;
  // The states' callbacks refer to this machine, so it stays where it was made.
  SimpleStateMachine(const SimpleStateMachine&) = delete;
  SimpleStateMachine& operator=(const SimpleStateMachine&) = delete;

  // True after a successful Init, false after Release.
  bool IsInited() const { return _isInited; }

  // The current state; null before the first transition and after Release.
  virtual State* CurrentState() const { return _currentState.get(); }
  // The current state's key, or TKey{} (an enumeration's value 0) without one.
  virtual TKey CurrentStateKey() const {
    return _currentState ? _currentState->StateKey() : TKey{};
  }

  // Releases the machine, then takes `stateSet` over and initialises its states in
  // order. Fails without a set or without a live routine owner.
  virtual void Init(StateSetPtr stateSet, Engine::Ref<Engine::Component> coroutineOwner,
                    const std::any& initParam = {}) {
    Release();
    if (!stateSet) {
      Engine::Debug::LogError("[SimpleFSM.SimpleStateMachine.Init] 사용할 상태가 하나도 없습니다.");
      return;
    }
    if (!coroutineOwner) {
      Engine::Debug::LogError(
          "[SimpleFSM.SimpleStateMachine.Init] coroutineOwner 가 없습니다. 상태 내부에서 코루틴을 "
          "사용하지 못할 수 있습니다.");
      return;
    }
    _stateSet = stateSet;
    _coroutineOwner = coroutineOwner;
    for (const StatePtr& state : Snapshot(*stateSet)) {
      if (state) state->Init(coroutineOwner, MakeCallback(), initParam);
    }
    _isInited = true;
  }

  // Calls the current state's Update, if there is one.
  virtual void Update() {
    const StatePtr state = _currentState;  // the state may release the machine
    if (state) state->Update();
  }

  // Releases every registered state (no Finish) and empties the caller's set.
  virtual void Release() {
    _isInited = false;
    _currentState.reset();
    _coroutineOwner.Reset();
    if (!_stateSet) return;
    const StateSetPtr stateSet = _stateSet;
    for (const StatePtr& state : Snapshot(*stateSet)) {
      if (state) state->Release();
    }
    stateSet->Clear();
    if (_stateSet == stateSet) _stateSet.reset();
  }

  // Finishes the current state and starts the one registered under `key`. A state may
  // change again from inside its Start_: that nested change runs to its end first, and
  // nothing here runs after the new state's Start.
  virtual void ChangeState(TKey key, const std::any& param = {}) {
    if (!_stateSet) {
      Engine::Debug::LogError(
          "[SimpleFSM.SimpleStateMachine.ChangeState] 사용할 상태가 하나도 없습니다.");
      return;
    }
    const auto* entry = _stateSet->Find(key);
    if (!entry) {
      Engine::Debug::LogError(
          "[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 수 없습니다. 변경할 "
          "상태: " +
          KeyText(key));
      return;
    }
    if (!entry->second) {
      Engine::Debug::LogError(
          "[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태가 정상이 아닙니다. 변경할 "
          "상태: " +
          KeyText(key));
      return;
    }
    // Held here: the old state's Finish may change the set.
    const StatePtr next = entry->second;
    TKey preStateKey{};
    if (const StatePtr previous = _currentState) {
      preStateKey = previous->StateKey();
      previous->Finish(next->StateKey());
    }
    _currentState = next;
    next->Start(preStateKey, param);
  }

 private:
  // A new request callback for one state. It reaches the machine through the virtual
  // slot, and does nothing once the machine is gone.
  typename State::ChangeStateCallback MakeCallback() {
    return [anchor = std::weak_ptr<SimpleStateMachine*>(_anchor)](TKey key, const std::any& param) {
      if (const auto machine = anchor.lock()) (*machine)->ChangeState(key, param);
    };
  }

  // The states in enumeration order, copied so that hooks may change the set meanwhile.
  static std::vector<StatePtr> Snapshot(const StateSet<TKey>& stateSet) {
    std::vector<StatePtr> states;
    states.reserve(stateSet.Size());
    for (const auto& entry : stateSet)
      states.push_back(entry.second);
    return states;
  }

  // The key as it appears in messages: an enumeration's value name, a number in decimal,
  // a string as it is.
  static std::string KeyText(const TKey& key) {
    if constexpr (std::is_enum_v<TKey>) {
      return Engine::EnumName(key);
    } else if constexpr (std::is_convertible_v<const TKey&, std::string_view>) {
      return std::string(std::string_view(key));
    } else if constexpr (requires { std::to_string(key); }) {
      return std::to_string(key);
    } else {
      return "?";
    }
  }

  bool _isInited = false;
  Engine::Ref<Engine::Component> _coroutineOwner;
  StateSetPtr _stateSet;
  StatePtr _currentState;
  // Lives exactly as long as the machine; the states' callbacks hold it weakly.
  std::shared_ptr<SimpleStateMachine*> _anchor = std::make_shared<SimpleStateMachine*>(this);
};

}  // namespace Quillfen::Util::SimpleFSM
