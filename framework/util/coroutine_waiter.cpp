/*
 * Wait() hands out a coroutine that polls the shared flag each frame and sets it again on leaving.
 */
#include "framework/util/coroutine_waiter.h"

#include <memory>

namespace Quillfen::Util {
namespace {

Engine::Routine Co_Wait(std::shared_ptr<bool> isWait) {
  while (*isWait) {
    co_await Engine::NextFrame{};
  }
  *isWait = true;
}

}  // namespace

Engine::Routine CoroutineWaiter::Wait() {
  return Co_Wait(_isWait);
}

}  // namespace Quillfen::Util
