#pragma once
// Routines: frame-stepped C++20 coroutines run by the engine on behalf of a component.
//
//   Engine::Routine Co_Flash() {
//     SetColor(red);
//     co_await Engine::NextFrame{};                      // the rest of this frame
//     co_await Quillfen::Util::CoroutineUtil::WaitForSeconds(2);  // a nested routine
//     SetColor(white);
//   }
//   RoutineHandle h = StartCoroutine(Co_Flash());        // runs to the first wait now
//
// A routine runs its first step inside the call that starts it. Awaiting another
// Routine runs that one's first step at once too, and the caller continues in the same
// step when it ends. A routine stops when it returns, when it is stopped by handle,
// when its component is destroyed or when its component's object is deactivated.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class Component;

// Await tokens. Each is an empty value; awaiting one allocates nothing.
struct NextFrame {};           // resume in the next frame, after the per-frame work
struct WaitForEndOfFrame {};   // resume at the end of this frame, after drawing
struct WaitForFixedUpdate {};  // resume after the next physics step

// A weak handle to a started routine; empty when the routine did not start or is over.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit operator bool() const { return _generation != 0; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  friend class Routines;
  RoutineHandle(std::uint32_t index, std::uint32_t generation)
      : _index(index), _generation(generation) {}
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  // True while this object still holds a routine that has not been handed over.
  bool Valid() const { return static_cast<bool>(_handle); }

 private:
  friend class Routines;
  explicit Routine(Handle handle) : _handle(handle) {}
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle Release() { return std::exchange(_handle, {}); }
  Handle _handle;
};

struct Routine::promise_type {
  static constexpr std::uint32_t kNoRecord = 0xffffffffu;
  std::uint32_t record = kNoRecord;  // the scheduler's record of the outermost routine
  std::uint32_t generation = 0;      // that record's generation when the chain started
  Handle parent;                     // the routine awaiting this one, if nested
  bool failed = false;               // ended by an exception: the whole chain stops

  // Frames come from the scheduler's frame pool: the frames a frame loop resumes lie
  // close together in memory, and starting a routine in steady play allocates nothing.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle self) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct TokenAwaiter {
    std::uint8_t kind;
    bool await_ready() noexcept { return false; }
    // Queues the chain for the token's phase right here, so resuming costs one lookup.
    inline void await_suspend(Handle self) noexcept;
    void await_resume() noexcept {}
  };
  TokenAwaiter await_transform(NextFrame) { return {1}; }
  TokenAwaiter await_transform(WaitForEndOfFrame) { return {2}; }
  TokenAwaiter await_transform(WaitForFixedUpdate) { return {3}; }

  struct NestedAwaiter {
    Routine child;
    bool await_ready() noexcept { return !child.Valid(); }
    std::coroutine_handle<> await_suspend(Handle self) noexcept;
    void await_resume() noexcept {}
  };
  NestedAwaiter await_transform(Routine&& child) { return {std::move(child)}; }
  NestedAwaiter await_transform(Routine& child) { return {std::move(child)}; }
};

// The scheduler of every started routine.
class Routines {
 public:
  // Starts `routine` for `owner` and runs its first step now. Returns an empty handle
  // when the routine is empty or ended within its first step.
  static RoutineHandle Start(Component* owner, Routine routine);
  // Stops a routine; an empty or finished handle is ignored. A routine that stops
  // itself while it runs stops when it next waits.
  static void Stop(RoutineHandle handle);
  // Stops every routine started for `owner`.
  static void StopAll(const Component* owner);
  // True while the routine has not ended.
  static bool IsRunning(RoutineHandle handle);
  // Number of routines alive.
  static std::size_t Count() { return _live; }

  enum class Phase : std::uint8_t { NextFrame = 1, EndOfFrame = 2, FixedUpdate = 3 };
  // Resumes the routines waiting for `phase` (called by the frame loop).
  static void Resume(Phase phase);
  // Marks the start of a frame: what waits for the next frame now resumes in this one.
  static void BeginFrame() { TakeWaiting(1); }
  // Marks the end of a physics step: what waits for it now resumes after it.
  static void NotePhysicsStep() { TakeWaiting(3); }
  // Stops everything (used when the runtime is reset); the frame pool's memory goes
  // back to the heap once no frame is out.
  static void Clear();

 private:
  friend struct Routine::promise_type;
  struct Record {
    Routine::Handle top;
    Routine::Handle current;  // the innermost routine of the chain
    Ref<Component> owner;
    std::uint32_t generation = 1;
    bool running = false, done = false, stopRequested = false, inUse = false;
  };
  // A routine waiting for a phase: the innermost routine of its chain, which resumes,
  // and its record as it was when it began to wait (stopped since: the generation moved).
  struct Waiting {
    Routine::Handle handle;
    std::uint32_t index, generation;
  };

  // The routines queued for a phase, in order. Queueing is inlined into every routine's
  // wait, so it is a compare and three stores; making more room is out of line, which
  // keeps the wait itself free of the registers and stack a call would need. The room is
  // kept at its full size; the queued entries are its first `count`.
  struct WaitList {
    std::vector<Waiting> room;
    std::size_t count;     // entries queued (the lists are static: both start at 0)
    std::size_t capacity;  // room.size()

    void Push(Routine::Handle handle, std::uint32_t index, std::uint32_t generation) noexcept {
      if (count == capacity) [[unlikely]]
        return PushGrowing(handle, index, generation);
      Waiting& entry = room.data()[count];
      entry.handle = handle;
      entry.index = index;
      entry.generation = generation;
      ++count;
    }
    [[gnu::noinline]] void PushGrowing(Routine::Handle handle, std::uint32_t index,
                                       std::uint32_t generation) noexcept;
    void Reserve(std::size_t entries);
    bool empty() const { return count == 0; }
    void clear() { count = 0; }
    void Swap(WaitList& other) noexcept {
      room.swap(other.room);
      std::swap(count, other.count);
      std::swap(capacity, other.capacity);
    }
  };

  // Queues the chain of `self` (its innermost routine) to resume at the phase `kind` (a
  // token's number).
  static void Queue(Routine::Handle self, std::uint8_t kind) noexcept {
    const Routine::promise_type& promise = self.promise();
    if (promise.record == Routine::promise_type::kNoRecord) return;
    _waiting[kind].Push(self, promise.record, promise.generation);
  }
  // What waits for phase `kind` now is what its next pass resumes; later waits go to the
  // other buffer, for the pass after.
  static void TakeWaiting(std::uint8_t kind) {
    WaitList& ready = _ready[kind];
    WaitList& waiting = _waiting[kind];
    if (ready.empty()) {
      ready.Swap(waiting);
    } else {
      for (std::size_t i = 0; i < waiting.count; ++i) {
        const Waiting& entry = waiting.room[i];
        ready.Push(entry.handle, entry.index, entry.generation);
      }
      waiting.clear();
    }
  }

  static Record* Find(RoutineHandle handle);
  static void Step(std::uint32_t index);
  static void Free(std::uint32_t index);

  // Coroutine frames by size class (multiples of 64 bytes up to 1 KiB), handed out from
  // chunks and recycled on free lists, so that frames a pass resumes lie close together
  // and starting a routine in steady play allocates nothing. A class with no free frame
  // takes a run of frames from what is left of the newest chunk, so the first routine of
  // a size started in play rarely needs a new chunk. Larger frames, and every
  // frame in sanitizer builds (so use-after-free is still caught), use the general heap.
  // Plain data: a frame freed during the program's exit still finds its pool.
  struct FramePool {
    static constexpr std::size_t kClassBytes = 64;
    static constexpr std::size_t kClasses = 16;
    static constexpr std::size_t kFramesPerGrow = 32;
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    struct FreeFrame {
      FreeFrame* next;
    };
    struct Chunk {
      Chunk* next;
    };
    FreeFrame* free[kClasses];
    Chunk* chunks;
    std::byte* spare;  // the newest chunk's room not yet handed to a class
    std::size_t spareBytes;
    std::size_t out;  // frames handed out and not yet given back

    // Whether a frame of `size` bytes comes from the pool.
    static bool Pools(std::size_t size);
    void* Take(std::size_t size);
    void Give(void* frame, std::size_t size) noexcept;
    // Gives every chunk back to the heap when no frame is out.
    void ReleaseIfIdle() noexcept;

   private:
    static std::size_t SizeClass(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes - 1; }
    void Grow(std::size_t sizeClass);
  };

  static inline FramePool _frames{};
  static inline std::vector<Record> _records;
  static inline std::vector<std::uint32_t> _free;
  // Two buffers per phase: what the phase's next pass resumes, and what waits for the
  // pass after it. The end of the frame takes what waits when its pass begins.
  static inline WaitList _waiting[4];
  static inline WaitList _ready[4];
  static inline std::size_t _live = 0;
};

inline void Routine::promise_type::TokenAwaiter::await_suspend(Handle self) noexcept {
  Routines::Queue(self, kind);
}

}  // namespace Engine
