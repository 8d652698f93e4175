#pragma once
// Every component of one type that has been made and not yet destroyed, for code that
// watches a few kinds of things among many (the built-in player's view of a stage) and
// would otherwise walk the whole scene to find them. A type lists itself by calling
// Add from its constructor, so copies, documents and subclasses are listed too; objects
// outside any scene (a template's) are listed as well, and FindBelow picks out what a
// walk of one tree would find.
//
// The list holds weak handles: a destroyed component simply reads as gone and is
// dropped the next time the list is read or grows.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Engine {

namespace Detail {
// Whether `a` comes before `b` in a walk of the one tree that holds both: an object's
// components in order, then its children in order, each with everything below it.
bool WalkedBefore(const Component& a, const Component& b);
}  // namespace Detail

template <class T>
class InstanceList {
 public:
  static void Add(T* component) {
    // Dropping the gone ones before growing keeps the list within twice what lives.
    if (_list.size() == _list.capacity()) DropGone();
    _list.emplace_back(component);
  }
  // In the order they were made.
  static const std::vector<Ref<T>>& Live() {
    DropGone();
    return _list;
  }
  // Fills `out` with what root.GetComponentsInChildren(out, false) would give (the T
  // on active live objects at or below `root`, not being torn down), in the same order,
  // for a look at each listed T instead of at every object below `root`. Allocates
  // nothing once `out` has room.
  static void FindBelow(const GameObject& root, std::vector<T*>& out) {
    out.clear();
    const Transform* top = root.GetTransform();
    for (const Ref<T>& ref : Live()) {
      T* c = ref.Get();
      if (!c || c->IsDestroying()) continue;
      const GameObject* go = c->GetGameObject();
      if (!go->IsLive() || !go->ActiveInHierarchy()) continue;
      const Transform* t = c->GetTransform();
      while (t && t != top) t = t->Parent();
      if (!t) continue;
      // Insertion in walk order: watched things are few, and this needs no scratch room.
      out.push_back(c);
      for (std::size_t i = out.size() - 1; i > 0 && Detail::WalkedBefore(*c, *out[i - 1]); --i)
        std::swap(out[i], out[i - 1]);
    }
  }

 private:
  static void DropGone() {
    std::erase_if(_list, [](const Ref<T>& ref) { return !ref; });
  }
  static inline std::vector<Ref<T>> _list;
};

}  // namespace Engine
