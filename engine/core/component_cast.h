#pragma once
// dynamic_cast for components, remembered per concrete type. A failed dynamic_cast
// walks the class tree comparing type names, and searches such as
// GetComponentsInChildren try it on every component of a subtree each frame; whether a
// concrete type is a T never changes, so it is learnt once per (type, T) pair.

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"

namespace Engine {

namespace Detail {

// A dense number (1, 2, ...) for each concrete component type, given on first use.
std::uint32_t ConcreteTypeNumber(const std::type_info& type);
// How many concrete types have a number.
std::uint32_t ConcreteTypeCount();

enum class CastKnowledge : std::uint8_t { Unknown, Yes, No };

// What is known of each concrete type (by number) being a T.
template <class T>
inline std::vector<CastKnowledge> castKnowledge;

}  // namespace Detail

// The component as a T (a class derived from Component, or an interface beside it), or
// null; the same result as dynamic_cast<T*>.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    if (c->_castNumber == 0) c->_castNumber = Detail::ConcreteTypeNumber(typeid(*c));
    auto& known = Detail::castKnowledge<T>;
    // Room for every type numbered so far: a search first made in play, over components
    // made with the stage, allocates nothing.
    if (known.size() <= c->_castNumber)
      known.resize(std::max(c->_castNumber, Detail::ConcreteTypeCount()) + 1);
    Detail::CastKnowledge& k = known[c->_castNumber];
    if (k == Detail::CastKnowledge::No) return nullptr;
    T* t = dynamic_cast<T*>(c);
    k = t ? Detail::CastKnowledge::Yes : Detail::CastKnowledge::No;
    return t;
  }
}

template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace Engine
