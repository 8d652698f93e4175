#include "engine/core/routine.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <span>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/sanitizer.h"
#include "engine/core/time.h"

namespace Engine {

// ---- frame pool -----------------------------------------------------------------

namespace {

constexpr bool kPoolFrames = !kAddressSanitizer;

// A chunk's header sits in front of its frames, padded to keep them aligned as the
// general heap would.
constexpr std::size_t kChunkHeader = alignof(std::max_align_t);

}  // namespace

bool Routines::FramePool::Pools(std::size_t size) {
  return kPoolFrames && size <= kClasses * kClassBytes;
}

void* Routines::FramePool::Take(std::size_t size) {
  const std::size_t sizeClass = SizeClass(size);
  if (!free[sizeClass]) Grow(sizeClass);
  FreeFrame* frame = free[sizeClass];
  free[sizeClass] = frame->next;
  ++out;
  return frame;
}

void Routines::FramePool::Give(void* frame, std::size_t size) noexcept {
  const std::size_t sizeClass = SizeClass(size);
  auto* node = static_cast<FreeFrame*>(frame);
  node->next = free[sizeClass];
  free[sizeClass] = node;
  --out;
}

void Routines::FramePool::Grow(std::size_t sizeClass) {
  static_assert(sizeof(Chunk) <= kChunkHeader);
  static_assert(kClasses * kClassBytes * kFramesPerGrow <= kChunkBytes);
  const std::size_t bytes = (sizeClass + 1) * kClassBytes;
  const std::size_t run = bytes * kFramesPerGrow;
  if (spareBytes < run) {
    // What is left of the newest chunk stays unused.
    auto* chunk = static_cast<std::byte*>(::operator new(kChunkHeader + kChunkBytes));
    auto* header = reinterpret_cast<Chunk*>(chunk);
    header->next = chunks;
    chunks = header;
    spare = chunk + kChunkHeader;
    spareBytes = kChunkBytes;
  }
  // Linked so that frames are handed out in address order.
  std::byte* first = spare;
  spare += run;
  spareBytes -= run;
  for (std::size_t i = kFramesPerGrow; i-- > 0;) {
    auto* node = reinterpret_cast<FreeFrame*>(first + i * bytes);
    node->next = free[sizeClass];
    free[sizeClass] = node;
  }
}

void Routines::FramePool::ReleaseIfIdle() noexcept {
  if (out != 0) return;
  while (chunks) {
    Chunk* next = chunks->next;
    ::operator delete(chunks);
    chunks = next;
  }
  for (FreeFrame*& list : free)
    list = nullptr;
  spare = nullptr;
  spareBytes = 0;
}

void* Routine::promise_type::operator new(std::size_t size) {
  if (!Routines::FramePool::Pools(size)) return ::operator new(size);
  return Routines::_frames.Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!Routines::FramePool::Pools(size)) return ::operator delete(frame, size);
  Routines::_frames.Give(frame, size);
}

// ---- promise ------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
  promise_type& promise = self.promise();
  if (promise.record == kNoRecord) return std::noop_coroutine();
  Routines::Record& outermost = Routines::_records[promise.record];
  if (promise.parent && !promise.failed) {
    // The awaiting routine continues in this same step.
    outermost.current = promise.parent;
    return promise.parent;
  }
  outermost.done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogException("[Routine] unknown exception", "");
  }
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(Handle self) noexcept {
  promise_type& childPromise = child._handle.promise();
  childPromise.parent = self;
  childPromise.record = self.promise().record;
  childPromise.generation = self.promise().generation;
  if (childPromise.record != kNoRecord)
    Routines::_records[childPromise.record].current = child._handle;
  return child._handle;
}

// ---- scheduler ----------------------------------------------------------------

void Routines::WaitList::Reserve(std::size_t entries) {
  if (room.size() >= entries) return;
  room.resize(entries);
  capacity = room.size();
}

void Routines::WaitList::PushGrowing(Routine::Handle handle, std::uint32_t index,
                                     std::uint32_t generation) noexcept {
  Reserve(std::max<std::size_t>(16, room.size() * 2));
  Push(handle, index, generation);
}

RoutineHandle Routines::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (_records.capacity() == 0) {
    // Room for more routines than a scene runs at once (a burst of coins starts one for
    // each), so that starting, waiting and ending do not grow the tables mid-play.
    constexpr std::size_t kRoom = 256;
    _records.reserve(kRoom);
    _free.reserve(kRoom);
    for (auto& list : _waiting)
      list.Reserve(kRoom);
    for (auto& list : _ready)
      list.Reserve(kRoom);
  }
  std::uint32_t index;
  if (_free.empty()) {
    index = static_cast<std::uint32_t>(_records.size());
    _records.emplace_back();
  } else {
    index = _free.back();
    _free.pop_back();
  }
  Record& record = _records[index];
  record.top = routine.Release();
  record.top.promise().record = index;
  record.top.promise().generation = record.generation;
  record.current = record.top;
  record.owner = owner;
  record.running = record.done = record.stopRequested = false;
  record.inUse = true;
  ++_live;
  if (owner) ++owner->_routineCount;
  const RoutineHandle handle(index, record.generation);
  Step(index);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

void Routines::Step(std::uint32_t index) {
  {
    Record& record = _records[index];
    record.running = true;
    record.current.resume();
  }
  // The step may have started other routines and moved the table. A chain that still
  // runs has queued itself on the token it waits for.
  Record& record = _records[index];
  record.running = false;
  if (record.done || record.stopRequested) Free(index);
}

void Routines::Free(std::uint32_t index) {
  Record& record = _records[index];
  Routine::Handle top = record.top;
  Component* owner = record.owner.Get();
  record.top = {};
  record.current = {};
  record.owner.Reset();
  record.inUse = false;
  if (++record.generation == 0) record.generation = 1;
  _free.push_back(index);
  --_live;
  if (owner && owner->_routineCount > 0) --owner->_routineCount;
  // Destroying the outermost frame destroys the nested routines it holds.
  if (top) top.destroy();
}

Routines::Record* Routines::Find(RoutineHandle handle) {
  if (!handle || handle._index >= _records.size()) return nullptr;
  Record& record = _records[handle._index];
  return record.inUse && record.generation == handle._generation ? &record : nullptr;
}

bool Routines::IsRunning(RoutineHandle handle) {
  return Find(handle) != nullptr;
}

void Routines::Stop(RoutineHandle handle) {
  Record* record = Find(handle);
  if (!record) return;
  if (record->running) {
    record->stopRequested = true;
    return;
  }
  Free(handle._index);
}

void Routines::StopAll(const Component* owner) {
  if (!owner || owner->_routineCount == 0) return;
  for (std::uint32_t i = 0; i < _records.size(); ++i) {
    Record& record = _records[i];
    if (!record.inUse || record.owner.Get() != owner) continue;
    if (record.running) {
      record.stopRequested = true;
    } else {
      Free(i);
    }
  }
}

void Routines::Resume(Phase phase) {
  const auto kind = static_cast<std::uint8_t>(phase);
  if (phase == Phase::EndOfFrame) TakeWaiting(kind);
  // Nothing else touches the ready buffer during the pass: routines that wait again
  // meanwhile join the waiting one. So its entries stay where they are until it ends.
  WaitList& ready = _ready[kind];
  const std::span<const Waiting> entries(ready.room.data(), ready.count);
  for (const Waiting& w : entries) {
    if (_records[w.index].generation != w.generation) continue;  // stopped meanwhile
    _records[w.index].running = true;
    // A copy: the browser build's library has no const resume().
    Routine::Handle handle = w.handle;
    handle.resume();
    // The step may have started other routines and moved the table. A chain that still
    // runs has queued itself on the token it waits for.
    Record& record = _records[w.index];
    record.running = false;
    if (record.done || record.stopRequested) Free(w.index);
  }
  ready.clear();
}

void Routines::Clear() {
  for (std::uint32_t i = 0; i < _records.size(); ++i) {
    if (_records[i].inUse && !_records[i].running) Free(i);
  }
  for (auto& list : _waiting)
    list.clear();
  for (auto& list : _ready)
    list.clear();
  _frames.ReleaseIfIdle();
}

}  // namespace Engine
