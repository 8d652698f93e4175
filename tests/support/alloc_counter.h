#pragma once
// Counts heap allocations made through operator new while counting is on.

#include <atomic>
#include <cstddef>

namespace Testing {

inline std::atomic<bool> countAllocations{false};
inline std::atomic<std::size_t> allocations{0};

}  // namespace Testing
