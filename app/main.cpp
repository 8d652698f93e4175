// runner: the game. `runner --help` lists the options.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/headless_run.h"
#include "app/run_options.h"
#include "app/stage_validation.h"
#include "app/window_run.h"
#include "engine/core/sanitizer.h"

#if defined(__GLIBC__) && !RUNNER_ADDRESS_SANITIZER
#define RUNNER_GROWS_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// A start fills a few megabytes of heap (the templates' documents, the stage's objects).
// The heap is grown by that much at once, and its whole 2 MiB blocks are offered to the
// system's large pages: they are then taken in a few page faults instead of some 1,300 of
// 4 KiB each, a tenth of a headless start. Where the system has no large page to give,
// the pages come one at a time as before. (The sanitizer's heap is its own.)
void GrowHeap() {
#ifdef RUNNER_GROWS_HEAP
  constexpr std::size_t kGrowth = std::size_t{8} << 20, kLargePage = std::size_t{2} << 20;
  mallopt(M_TOP_PAD, static_cast<int>(kGrowth));  // each growth of the heap is at least this
  const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // The heap grows at the first allocation that what it holds cannot serve.
  std::array<void*, 8> blocks{};
  for (void*& block : blocks)
    if (reinterpret_cast<std::uintptr_t>(sbrk(0)) == start) block = std::malloc(std::size_t{64} << 10);
  for (void* block : blocks) std::free(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = end & ~(kLargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

// Ends the program once a run has closed what it opened (state dump, recording,
// preferences and log written, recorders flushed): what is left is memory (loaded
// templates, registries), which the system takes back at once; taking it apart piece
// by piece was a tenth of a headless start-up. Under the address sanitizer the program
// ends the ordinary way, so that its leak check still sees what a run leaves behind.
[[noreturn]] void Leave(int exitCode) {
#if RUNNER_ADDRESS_SANITIZER
  std::exit(exitCode);
#else
  std::fflush(nullptr);
  std::_Exit(exitCode);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  GrowHeap();
  int exitCode = 0;
  const auto options = Runner::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->validateStages) return Runner::ValidateStages(*options);
  if (options->headless) Leave(Runner::RunHeadless(*options));
  Leave(Runner::RunWindowed(*options));
}
