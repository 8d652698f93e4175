#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

#include "engine/core/sanitizer.h"

// The memory Bullet asks for (its shapes, collision objects, broadphase nodes, pair
// algorithms and their arrays) comes from free lists kept by size class: a block Bullet
// gives back is handed out again, so a world that keeps as many bodies and pairs in play
// as it had before, or fewer, takes nothing from the general heap. The lists are kept for
// the whole program. Sanitizer builds leave Bullet on the general heap, so that a use
// after free in its memory is caught.

namespace Engine::Detail {
namespace {

constexpr bool kPoolBlocks = !Engine::kAddressSanitizer;

// Blocks of 32 bytes to 64 KiB in powers of two, header included; larger ones (the
// tables of a very large world) go to the general heap and back.
constexpr std::size_t kSmallest = 32;
constexpr std::size_t kClasses = 12;
constexpr std::size_t kLarge = kClasses;
// In front of each block: its size class, padded to keep the block aligned as the
// general heap would.
constexpr std::size_t kHeader = alignof(std::max_align_t);
// What a class takes from the general heap when it has no free block left.
constexpr std::size_t kGrowBytes = 16 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  std::mutex lock;
  std::array<FreeBlock*, kClasses> free{};
};

Lists& TheLists() {
  // Never destroyed: Bullet objects of static lifetime may go back after it would be.
  static Lists* const lists = new Lists();
  return *lists;
}

std::size_t ClassOf(std::size_t bytes) {
  std::size_t sizeClass = 0;
  for (std::size_t size = kSmallest; size < bytes && sizeClass < kLarge; size <<= 1)
    ++sizeClass;
  return sizeClass;
}

// Takes a run of free blocks of one class from the general heap at once (never given
// back), so that a world growing a little past what it had takes nothing most times.
bool Grow(Lists& lists, std::size_t sizeClass) {
  const std::size_t bytes = kSmallest << sizeClass;
  const std::size_t count = std::max<std::size_t>(1, kGrowBytes / bytes);
  auto* run = static_cast<char*>(std::malloc(bytes * count));
  if (!run) return false;
  for (std::size_t i = count; i-- > 0;) {
    auto* node = reinterpret_cast<FreeBlock*>(run + i * bytes);
    node->next = lists.free[sizeClass];
    lists.free[sizeClass] = node;
  }
  return true;
}

void* Take(std::size_t size) {
  const std::size_t sizeClass = ClassOf(size + kHeader);
  void* block = nullptr;
  if (sizeClass == kLarge) {
    block = std::malloc(size + kHeader);
  } else {
    Lists& lists = TheLists();
    const std::lock_guard<std::mutex> held(lists.lock);
    if (lists.free[sizeClass] || Grow(lists, sizeClass)) {
      block = lists.free[sizeClass];
      lists.free[sizeClass] = lists.free[sizeClass]->next;
    }
  }
  if (!block) return nullptr;
  *static_cast<std::size_t*>(block) = sizeClass;
  return static_cast<char*>(block) + kHeader;
}

void Give(void* memory) {
  if (!memory) return;
  void* block = static_cast<char*>(memory) - kHeader;
  const std::size_t sizeClass = *static_cast<std::size_t*>(block);
  if (sizeClass >= kLarge) {
    std::free(block);
    return;
  }
  Lists& lists = TheLists();
  const std::lock_guard<std::mutex> held(lists.lock);
  auto* node = static_cast<FreeBlock*>(block);
  node->next = lists.free[sizeClass];
  lists.free[sizeClass] = node;
}

// Before any Bullet object is made: nothing of Bullet's allocates while the program's
// static objects are built.
[[maybe_unused]] const bool installed = [] {
  if (kPoolBlocks) btAlignedAllocSetCustom(Take, Give);
  return kPoolBlocks;
}();

}  // namespace
}  // namespace Engine::Detail
