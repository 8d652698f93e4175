#pragma once
// Counts the heap allocations of the test and benchmark programs: every call for heap
// memory on every thread — malloc, calloc, realloc and the aligned forms, so operator
// new, the standard library, Bullet's aligned allocator and the shared libraries count
// alike. In a sanitizer build the sanitizer owns the heap and reports each allocation
// it makes instead.

#include <atomic>
#include <cstddef>

namespace Testing {

// While countAllocations is on, each allocation adds one to allocations.
inline std::atomic<bool> countAllocations{false};
inline std::atomic<std::size_t> allocations{0};

// Allocations since the program started, counted or not.
std::size_t AllocationCalls();

// Allocations by who made them: the module of the code that called the allocator.
// Calls through operator new count as the program's (it is the program's own), so the
// driver's C++ parts (its shader compiler) count there too; they run only when a new
// shader variant is built.
struct AllocationSources {
  std::size_t program = 0;    // the program: ours, Bullet's templates, the STL
  std::size_t driver = 0;     // OpenGL, the DRI driver, X11 and its transport
  std::size_t libraries = 0;  // every other shared library (Bullet, FreeType, SDL, libc)
};
// Starts telling the allocations apart by their caller, with the modules loaded now
// (later ones count as libraries); once per process, after the driver is loaded.
void AttributeAllocations();
AllocationSources AllocationsBySource();

}  // namespace Testing
