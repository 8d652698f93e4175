#include "engine/core/json.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/core/sanitizer.h"

namespace Engine::Detail {

namespace {

// Each block begins with the arena it came from (none: the heap), in room that keeps
// what follows aligned for any JSON value's parts.
constexpr std::size_t kHeader = kJsonAlignment;
static_assert(kHeader >= sizeof(void*) && kHeader % alignof(void*) == 0);
// An arena takes memory from the heap in steps that double from the first, up to the
// largest; a block larger than a quarter of that comes from the heap.
constexpr std::size_t kSmallestStep = 1 << 10, kLargestStep = 256 << 10;
constexpr std::size_t kLargestBlock = kLargestStep / 4;

std::atomic<std::size_t> arenasLive{0};

// The blocks of the documents read in one go. Only the reading thread takes blocks; a
// block may be given back on any thread, and the last one given back after the reading
// ended frees the arena.
class Arena {
 public:
  explicit Arena(std::size_t firstStep) : _step(std::clamp(firstStep, kSmallestStep, kLargestStep)) {
    arenasLive.fetch_add(1, std::memory_order_relaxed);
  }
  ~Arena() {
    while (_chunks) {
      void* chunk = _chunks;
      std::memcpy(&_chunks, chunk, sizeof _chunks);
      std::free(chunk);
    }
    arenasLive.fetch_sub(1, std::memory_order_relaxed);
  }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // `size`: a multiple of kHeader, at most kLargestBlock.
  char* Take(std::size_t size) {
    if (static_cast<std::size_t>(_end - _next) < size) Grow(size);
    char* block = _next;
    _next += size;
    ++_made;
    return block;
  }
  void GiveBack() noexcept {
    if (_owed.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  // The reading is over: the arena lives on while its blocks do.
  void Close() noexcept {
    const auto made = static_cast<std::ptrdiff_t>(_made);
    if (_owed.fetch_add(made, std::memory_order_acq_rel) + made == 0) delete this;
  }

 private:
  void Grow(std::size_t size) {
    // A chunk begins with the one before it.
    const std::size_t bytes = std::max(_step, kHeader + size);
    _step = std::min(2 * _step, kLargestStep);
    char* chunk = static_cast<char*>(std::malloc(bytes));
    if (!chunk) throw std::bad_alloc();
    std::memcpy(chunk, &_chunks, sizeof _chunks);
    _chunks = chunk;
    _next = chunk + kHeader;
    _end = chunk + bytes;
  }

  std::size_t _step;
  void* _chunks = nullptr;  // the newest chunk
  char* _next = nullptr;
  char* _end = nullptr;
  std::size_t _made = 0;  // blocks taken, counted by the reading thread
  // Blocks taken but not given back, once Close has added what was taken; until then
  // the blocks given back, negative.
  std::atomic<std::ptrdiff_t> _owed{0};
};

thread_local Arena* current = nullptr;

void SetOwner(char* block, Arena* arena) {
  std::memcpy(block, &arena, sizeof arena);
}

}  // namespace

void* JsonAllocate(std::size_t bytes) {
  const std::size_t size = (bytes + 2 * kHeader - 1) & ~(kHeader - 1);
  if (Arena* arena = current; arena && size <= kLargestBlock) {
    char* block = arena->Take(size);
    SetOwner(block, arena);
    return block + kHeader;
  }
  char* block = static_cast<char*>(::operator new(size));
  SetOwner(block, nullptr);
  return block + kHeader;
}

void JsonFree(void* value) noexcept {
  if (!value) return;
  char* block = static_cast<char*>(value) - kHeader;
  Arena* arena = nullptr;
  std::memcpy(&arena, block, sizeof arena);
  if (arena) {
    arena->GiveBack();
  } else {
    ::operator delete(block);
  }
}

JsonArenaScope::JsonArenaScope(std::size_t expectedBytes) : _arena(nullptr), _outer(current) {
  if constexpr (!kAddressSanitizer) {
    auto* arena = new Arena(expectedBytes);
    _arena = arena;
    current = arena;
  }
}

JsonArenaScope::~JsonArenaScope() {
  current = static_cast<Arena*>(_outer);
  if (_arena) static_cast<Arena*>(_arena)->Close();
}

std::size_t JsonArenasLive() {
  return arenasLive.load(std::memory_order_relaxed);
}

}  // namespace Engine::Detail
