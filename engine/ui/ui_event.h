#pragma once
// An event of a UI control (a button's click, a toggle's change): calls wired in a
// document, then listeners added from code, in the order they were added.
//
// In a document the event is a list of calls, each naming an object of the same
// document and a method that one of its component types registers (TypeBuilder's
// Method); "component" picks the type when several have the method:
//
//   "_onClick": [ { "target": { "ref": "Stage/UI/CheatPanel" }, "method": "ATypeEnable" } ]
//
// Wired calls take no arguments; listeners from code take the event's arguments.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_info.h"

namespace Engine {

// One call wired in a document.
struct PersistentCall {
  Ref<GameObject> target;
  std::string component;  // the registered type to call it on; empty: any that has it
  std::string method;

  // Calls the method; logs an error when the target or the method is gone.
  void Invoke() const;
};

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Adds a listener; the id removes it again.
  int AddListener(Listener listener) {
    _listeners.emplace_back(++_nextId, std::move(listener));
    // Room for the copy that calls walk, made now: an event first raised in the middle
    // of play (a coin landing) then allocates nothing either.
    _snapshot.reserve(_listeners.size());
    return _nextId;
  }
  void RemoveListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
  }
  // Removes the listeners added from code; wired calls stay.
  void RemoveAllListeners() { _listeners.clear(); }
  int ListenerCount() const { return static_cast<int>(_listeners.size()); }
  const std::vector<PersistentCall>& PersistentCalls() const { return _calls; }
  void AddPersistentCall(PersistentCall call) { _calls.push_back(std::move(call)); }

  // Calls everything; listeners added or removed by a call take effect next time.
  void Invoke(Args... args) const {
    for (const PersistentCall& call : _calls)
      call.Invoke();
    if (_listeners.empty()) return;
    // Listeners run from a copy, so adding or removing during a call cannot disturb the
    // walk. The copy's storage is kept for the next call (events raised every frame then
    // allocate nothing); a call raised from inside a call copies afresh.
    std::vector<std::pair<int, Listener>> local;
    std::vector<std::pair<int, Listener>>& snapshot = _dispatching ? local : _snapshot;
    snapshot.assign(_listeners.begin(), _listeners.end());
    const bool outermost = !_dispatching;
    _dispatching = true;
    for (const auto& entry : snapshot)
      entry.second(args...);
    if (outermost) {
      _dispatching = false;
      _snapshot.clear();
    }
  }

 private:
  friend struct FieldCodec<UIEvent>;
  std::vector<PersistentCall> _calls;
  std::vector<std::pair<int, Listener>> _listeners;
  mutable std::vector<std::pair<int, Listener>> _snapshot;
  mutable bool _dispatching = false;
  int _nextId = 0;
};

// ---- documents ----

template <>
struct FieldCodec<PersistentCall> {
  static bool Read(PersistentCall& out, const Json& j, FieldReader& r);
};

// The list of persistent calls of any event.
bool ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, FieldReader& r);

template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
  static bool Read(UIEvent<Args...>& out, const Json& j, FieldReader& r) {
    return ReadPersistentCalls(out._calls, j, r);
  }
};

}  // namespace Engine
