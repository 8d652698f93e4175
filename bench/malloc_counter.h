#pragma once
// Counts every call for heap memory in the benchmark program: the C allocation calls are
// replaced, so what the standard library, SDL and the OpenGL driver ask for counts too.

#include <cstddef>

namespace Bench {

// Allocation calls (malloc, calloc, realloc) since the program started, on every thread.
std::size_t MallocCalls();

// Allocation calls by who made them: the module of the code that called the allocator.
// Calls through operator new count as the program's (it is the program's own), so the
// driver's C++ parts (its shader compiler) count there too; they run only when a new
// shader variant is built.
struct MallocSources {
  std::size_t program = 0;    // the benchmark program: ours, Bullet's templates, the STL
  std::size_t driver = 0;     // OpenGL, the DRI driver, X11 and its transport
  std::size_t libraries = 0;  // every other shared library (Bullet, FreeType, SDL, libc)
};
// Starts telling the calls apart by their caller, with the modules loaded now (later ones
// count as libraries); once per process, after the driver is loaded.
void AttributeMallocCalls();
MallocSources MallocCallsBySource();

}  // namespace Bench
