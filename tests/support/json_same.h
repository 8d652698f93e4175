#pragma once
// Whether two JSON documents are the same to the last detail a reader decides: the
// kinds of value (unsigned, signed and floating-point numbers apart), the bits of every
// floating-point number (-0.0 is not 0.0), members in order, strings byte for byte.

#include <bit>
#include <cstdint>

#include "engine/core/json.h"

namespace Testing {

inline bool SameJson(const Engine::Json& a, const Engine::Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_number_float())
    return std::bit_cast<std::uint64_t>(a.get<double>()) ==
           std::bit_cast<std::uint64_t>(b.get<double>());
  if (a.is_array() || a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if ((a.is_object() && i.key() != j.key()) || !SameJson(*i, *j)) return false;
    return true;
  }
  return a == b;
}

}  // namespace Testing
