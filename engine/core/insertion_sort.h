#pragma once
// A stable sort that allocates nothing, for the short lists a frame sorts (cameras,
// blended surfaces, labels): std::stable_sort asks the heap for a buffer on every call.
// Quadratic, so meant for lists of tens, not thousands.

#include <iterator>
#include <utility>

namespace Engine {

// Sorts [first, last) by `less`, keeping equal elements in their order.
template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
  if (first == last) return;
  for (It i = std::next(first); i != last; ++i) {
    auto value = std::move(*i);
    It j = i;
    for (; j != first && less(value, *std::prev(j)); --j)
      *j = std::move(*std::prev(j));
    *j = std::move(value);
  }
}

}  // namespace Engine
