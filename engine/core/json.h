#pragma once
// JSON values (Json) and where their memory comes from.
//
// A document read from text (engine/core/json_text.h) is thousands of small blocks: one
// per object, member, array and string. Taken one by one from the heap they were a
// sixth of a start-up, so while a document is read on a thread its blocks come from one
// arena, handed out in order; the arena goes back to the heap once the last value made
// from it is gone, wherever that value went in the meantime. Values made any other way
// (state dumps, events, replies) take their blocks from the heap as before, so a frame
// that makes one still shows in the allocation counts. Under the address sanitizer every
// block comes from the heap, for its checks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <nlohmann/json.hpp>

#include "engine/core/json_fwd.h"

namespace Engine {

namespace Detail {

// How JSON values' blocks are aligned: enough for their numbers, strings, maps and
// vectors (and for the pointer each block begins with).
inline constexpr std::size_t kJsonAlignment =
    std::max({alignof(void*), alignof(double), alignof(std::int64_t)});

// A block of `bytes` (aligned to kJsonAlignment), from the arena being read into on this
// thread, or else from the heap; given back with JsonFree whichever it came from.
void* JsonAllocate(std::size_t bytes);
void JsonFree(void* block) noexcept;

// While one lives, the JSON values made on this thread take their blocks from a new
// arena (the one before comes back after it). For the readers of documents.
class JsonArenaScope {
 public:
  // `expectedBytes`: about how much the document will take, for the arena's first step.
  explicit JsonArenaScope(std::size_t expectedBytes);
  ~JsonArenaScope();
  JsonArenaScope(const JsonArenaScope&) = delete;
  JsonArenaScope& operator=(const JsonArenaScope&) = delete;

 private:
  void* _arena;
  void* _outer;
};

// How many arenas still hold values (for tests: an arena goes once its values are gone).
std::size_t JsonArenasLive();

}  // namespace Detail

template <class T>
class JsonAllocator {
 public:
  using value_type = T;

  JsonAllocator() noexcept = default;
  template <class U>
  JsonAllocator(const JsonAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    static_assert(alignof(T) <= Detail::kJsonAlignment);
    if (count > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Detail::JsonAllocate(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t) noexcept { Detail::JsonFree(block); }

  template <class U>
  bool operator==(const JsonAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Engine
