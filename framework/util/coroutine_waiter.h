#pragma once
// An auto-reset event for routines: Wait() ends at the first step after a Signal() and
// re-arms the waiter as it ends. A signal given while nobody waits is kept for the next
// wait; several signals before a step count as one; with several routines waiting, the
// one the engine steps first takes the signal.
//
//   co_await _loaded.Wait();    // in a routine
//   _loaded.Signal();           // elsewhere, on the main thread
//
// The waiting routines share the waiter's flag, so destroying the waiter while one waits
// leaves that routine waiting for good instead of reading freed memory.

#include <memory>

#include "engine/core/routine.h"

namespace Quillfen::Util {

class CoroutineWaiter {
 public:
  CoroutineWaiter() = default;
  CoroutineWaiter(const CoroutineWaiter&) = delete;
  CoroutineWaiter& operator=(const CoroutineWaiter&) = delete;

  // A wait routine that ends once the waiter is signalled, and re-arms it.
  Engine::Routine Wait();
  // Marks the waiter as signalled.
  void Signal() { *_isWait = false; }

 private:
  // True while not signalled.
  std::shared_ptr<bool> _isWait = std::make_shared<bool>(true);
};

}  // namespace Quillfen::Util
