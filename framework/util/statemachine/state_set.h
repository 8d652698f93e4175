#pragma once
// The states of a keyed state machine, each under its key, enumerated in the order the
// keys were first added (not sorted). Setting a key that is already present replaces its
// state in place. An entry may hold no state; the machine skips it.
//
// The machine takes the caller's set by shared pointer and empties that very object when
// it is released, so a caller that keeps its pointer sees the set emptied.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "framework/util/statemachine/simple_state.h"

namespace Quillfen::Util::SimpleFSM {

template <class TKey>
class StateSet {
 public:
  using StatePtr = std::shared_ptr<SimpleState<TKey>>;
  using Entry = std::pair<TKey, StatePtr>;

  StateSet() = default;
  StateSet(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries)
      Set(e.first, e.second);
  }

  // Adds `state` under `key` at the end, or replaces the state of an existing entry.
  void Set(const TKey& key, StatePtr state) {
    for (Entry& e : _entries) {
      if (e.first == key) {
        e.second = std::move(state);
        return;
      }
    }
    _entries.emplace_back(key, std::move(state));
  }
  // The entry for `key`, or null when the key is not registered.
  const Entry* Find(const TKey& key) const {
    for (const Entry& e : _entries)
      if (e.first == key) return &e;
    return nullptr;
  }
  bool Contains(const TKey& key) const { return Find(key) != nullptr; }

  std::size_t Size() const { return _entries.size(); }
  bool Empty() const { return _entries.empty(); }
  void Clear() { _entries.clear(); }

  // ---- enumeration, in insertion order ----
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
};

}  // namespace Quillfen::Util::SimpleFSM
