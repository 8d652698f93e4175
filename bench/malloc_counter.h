#pragma once
// Counts every call for heap memory in the benchmark program: the C allocation calls are
// replaced, so what the standard library, SDL and the OpenGL driver ask for counts too.

#include <cstddef>

namespace Bench {

// Allocation calls (malloc, calloc, realloc) since the program started, on every thread.
std::size_t MallocCalls();

}  // namespace Bench
