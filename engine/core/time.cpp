/*
 * Holds the out-of-line part of the clocks: real time, read from a replaceable source when one is
 * set, and the reset of the counters to their starting values.
 */
#include "engine/core/time.h"

#include <chrono>

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
std::function<double()>& RealtimeSource() {
  static std::function<double()> source;
  return source;
}

}  // namespace

double Time::RealtimeSinceStartup() {
  if (auto& source = RealtimeSource()) return source();
  return std::chrono::duration<double>(Clock::now() - kStart).count();
}

void Time::SetRealtimeSource(std::function<double()> source) {
  RealtimeSource() = std::move(source);
}

// The realtime source is left in place by a reset.
void Time::Reset() {
  _time = _deltaTime = _unscaledTime = _unscaledDeltaTime = _fixedTime = 0;
  _fixedDeltaTime = 0.02;
  _maximumDeltaTime = 1.0 / 3.0;
  _timeScale = 1;
  _frameCount = 0;
  _targetFrameRate = -1;
  _inFixedStep = false;
}

}  // namespace Engine
