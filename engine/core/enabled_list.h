#pragma once
// The enabled components of one kind, in the order they were enabled, for the system
// that walks them all each frame (the renderer's meshes). Each member keeps its place
// in the list (the member `Place`), so that leaving it is constant time: the entry is
// emptied, and the list closes up, keeping its order, once half of it is empty (or
// before it would grow). Readers skip empty entries, which read as gone, like the handle
// of a destroyed component.
//
//   class Lamp : public Component {
//     void OnEnable() override { _enabled.Add(*this); }
//     void OnDisable() override { _enabled.Remove(*this); }
//     std::size_t _place = 0;
//     static inline EnabledList<Lamp, &Lamp::_place> _enabled;
//   };

#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

template <class T, std::size_t T::*Place>
class EnabledList {
 public:
  // Every entry, empty ones included, in order.
  const std::vector<Ref<T>>& Entries() const { return _entries; }

  void Add(T& member) {
    // Closing up rather than growing: the list needs no more room than what is enabled
    // at once, so enabling in play allocates nothing once the room was reached.
    if (_entries.size() == _entries.capacity() && _empty > 0) CloseUp();
    member.*Place = _entries.size();
    _entries.emplace_back(&member);
  }

  void Remove(T& member) {
    const std::size_t place = member.*Place;
    if (place >= _entries.size() || !(_entries[place] == Ref<T>(&member))) return;
    _entries[place] = nullptr;
    if (++_empty * 2 > _entries.size()) CloseUp();
  }

  // Drops the empty entries (and those of components destroyed meanwhile), keeping the
  // order, and tells the others where they now stand. A reset of the engine does it: the
  // components it frees need not all have left the list.
  void CloseUp() {
    std::size_t kept = 0;
    for (const Ref<T>& ref : _entries) {
      T* member = ref.Get();
      if (!member) continue;
      member->*Place = kept;
      _entries[kept++] = ref;
    }
    _entries.resize(kept);
    _empty = 0;
  }

 private:
  std::vector<Ref<T>> _entries;
  std::size_t _empty = 0;  // entries emptied since the list last closed up
};

}  // namespace Engine
