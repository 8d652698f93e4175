#include "bench/malloc_counter.h"

#include <atomic>

namespace {

std::atomic<std::size_t> calls{0};

}  // namespace

// The C library's own allocator, under the names it exports for replacements to call.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept {
  calls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  calls.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  calls.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
}

namespace Bench {

std::size_t MallocCalls() {
  return calls.load(std::memory_order_relaxed);
}

}  // namespace Bench
