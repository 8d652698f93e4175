#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine {

// ---- promise ------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
  promise_type& promise = self.promise();
  if (promise.record == kNoRecord) return std::noop_coroutine();
  Routines::Record& record = Routines::_records[promise.record];
  if (promise.parent && !promise.failed) {
    // The awaiting routine continues in this same step.
    record.current = promise.parent;
    return promise.parent;
  }
  record.done = true;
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
  if (childPromise.record != kNoRecord) Routines::_records[childPromise.record].current = child._handle;
  return child._handle;
}

// ---- scheduler ----------------------------------------------------------------

RoutineHandle Routines::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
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
  // The step may have started other routines and moved the table.
  Record& record = _records[index];
  record.running = false;
  if (record.done || record.stopRequested) {
    Free(index);
    return;
  }
  // The innermost routine names what it waits for (every suspension but the last is
  // on a token).
  Routine::promise_type& waiting = record.current.promise();
  const std::uint8_t wait = waiting.wait ? waiting.wait : 1;
  waiting.wait = 0;
  // A wait queued between frames belongs to the frame before the next one.
  const long long frame = Runtime::InFrame() ? Time::FrameCount() : Time::FrameCount() - 1;
  const long long stamp = wait == 1   ? frame
                          : wait == 3 ? _physicsSteps
                                      : 0;
  _waiting[wait].push_back({index, record.generation, stamp});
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

bool Routines::IsRunning(RoutineHandle handle) { return Find(handle) != nullptr; }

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
  std::vector<Waiting>& waiting = _waiting[kind];
  _resuming.swap(waiting);
  const long long now = phase == Phase::NextFrame     ? Time::FrameCount()
                        : phase == Phase::FixedUpdate ? _physicsSteps
                                                      : 1;
  for (const Waiting& w : _resuming) {
    Record& record = _records[w.index];
    if (!record.inUse || record.generation != w.generation) continue;  // stopped meanwhile
    if (w.stamp >= now) {
      // Queued during this very frame (or after this physics step): not yet.
      waiting.push_back(w);
      continue;
    }
    Step(w.index);
  }
  _resuming.clear();
}

void Routines::Clear() {
  for (std::uint32_t i = 0; i < _records.size(); ++i) {
    if (_records[i].inUse && !_records[i].running) Free(i);
  }
  for (auto& list : _waiting) list.clear();
}

}  // namespace Engine
