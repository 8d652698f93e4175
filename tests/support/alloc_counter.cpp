#include "tests/support/alloc_counter.h"

#include <link.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "engine/core/sanitizer.h"

namespace {

std::atomic<std::size_t> calls{0};

// Where the loaded modules lie, so a caller's address tells whose code asked.
enum class Source : std::uint8_t { Program, Driver, Libraries };
struct Range {
  std::uintptr_t begin, end;
  Source source;
};
constexpr std::size_t kMaxRanges = 512;
std::array<Range, kMaxRanges> ranges;
std::atomic<std::size_t> rangeCount{0};
std::array<std::atomic<std::size_t>, 3> bySource{};

Source SourceOf(std::string_view module) {
  if (module.empty()) return Source::Program;  // the executable itself
  const std::string_view name = module.substr(module.rfind('/') + 1);
  for (const std::string_view driver : {"GL", "dri", "X11", "xcb", "LLVM", "drm", "glapi", "Xext"})
    if (name.find(driver) != std::string_view::npos) return Source::Driver;
  return Source::Libraries;
}

int AddModule(dl_phdr_info* info, std::size_t, void* count) {
  auto& n = *static_cast<std::size_t*>(count);
  const Source source = SourceOf(info->dlpi_name ? info->dlpi_name : "");
  for (int i = 0; i < info->dlpi_phnum && n < kMaxRanges; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    ranges[n++] = {begin, begin + segment.p_memsz, source};
  }
  return 0;
}

void Count(const void* caller) {
  calls.fetch_add(1, std::memory_order_relaxed);
  if (Testing::countAllocations.load(std::memory_order_relaxed))
    Testing::allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t n = rangeCount.load(std::memory_order_acquire);
  if (n == 0 || !caller) return;
  const auto at = reinterpret_cast<std::uintptr_t>(caller);
  const auto end = ranges.begin() + static_cast<std::ptrdiff_t>(n);
  const auto it = std::upper_bound(ranges.begin(), end, at,
                                   [](std::uintptr_t a, const Range& r) { return a < r.begin; });
  Source source = Source::Libraries;
  if (it != ranges.begin() && at < std::prev(it)->end) source = std::prev(it)->source;
  bySource[static_cast<std::size_t>(source)].fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if RUNNER_ADDRESS_SANITIZER

// The sanitizer's heap serves every allocation (its own operator new included) and tells
// the hooks installed here of each one; who asked is not told apart.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*allocated)(const volatile void*, std::size_t), void (*freed)(const volatile void*));

namespace {
void Allocated(const volatile void*, std::size_t) {
  Count(nullptr);
}
void Freed(const volatile void*) {}
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(Allocated, Freed);
}  // namespace

#else

// The C library's own allocator, under the names it exports for replacements to call.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  Count(__builtin_return_address(0));
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *block = p;
  return 0;
}
}

// operator new is the program's own, so the allocations of C++ code in the shared
// libraries (the standard library's included) are told apart by their caller only where
// they call the C allocator themselves.
void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard library asks for temporary buffers through the nothrow forms; they must
// come from the same heap as the plain forms above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif

namespace Testing {

std::size_t AllocationCalls() {
  return calls.load(std::memory_order_relaxed);
}

void AttributeAllocations() {
  // Once: other threads read the table while they allocate.
  if (rangeCount.load(std::memory_order_acquire) != 0) return;
  std::size_t n = 0;
  dl_iterate_phdr(AddModule, &n);
  std::sort(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(n),
            [](const Range& a, const Range& b) { return a.begin < b.begin; });
  rangeCount.store(n, std::memory_order_release);
}

AllocationSources AllocationsBySource() {
  return {bySource[0].load(std::memory_order_relaxed), bySource[1].load(std::memory_order_relaxed),
          bySource[2].load(std::memory_order_relaxed)};
}

}  // namespace Testing
