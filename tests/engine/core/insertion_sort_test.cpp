/*
 * Checks that InsertionSort gives the same sequence as std::stable_sort, ties included. Keys are
 * paired with their input places, sorted by key alone and then compared as whole pairs, so equal
 * keys that changed places show up.
 */
#include "engine/core/insertion_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using Item = std::pair<int, int>;  // key, place in the input

bool KeyLess(const Item& a, const Item& b) {
  return a.first < b.first;
}

// Keys {2, 1, 2} become (2,0) (1,1) (2,2), which must sort to (1,1) (2,0) (2,2).
std::vector<Item> Numbered(const std::vector<int>& keys) {
  std::vector<Item> items;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i)
    items.emplace_back(keys[static_cast<std::size_t>(i)], i);
  return items;
}

TEST(InsertionSortTest, OrdersLikeTheStandardStableSort) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  std::vector<std::vector<int>> cases = {
      {}, {3}, {2, 1}, {1, 1, 1}, {5, 4, 3, 2, 1}, {1, 2, 3, 4}, {2, 1, 2, 1, 2, 1}};
  for (int n : {17, 64}) {
    std::vector<int> keys(static_cast<std::size_t>(n));
    for (int& k : keys)
      k = static_cast<int>(random() % 5);  // many ties
    cases.push_back(keys);
  }
  for (const auto& keys : cases) {
    std::vector<Item> expected = Numbered(keys), sorted = expected;
    std::stable_sort(expected.begin(), expected.end(), KeyLess);
    Engine::InsertionSort(sorted.begin(), sorted.end(), KeyLess);
    EXPECT_EQ(sorted, expected) << "for " << keys.size() << " keys";
  }
}

}  // namespace
