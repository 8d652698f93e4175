#pragma once
// The clocks of a run. Game time advances by the frame time times the time scale;
// unscaled time ignores the scale; real time is the wall clock since start-up (a
// headless run replaces it with a deterministic source). All in double precision.

#include <functional>

namespace Engine {

class Time {
 public:
  // Deadlines within this much of the clock count as reached: sums of frame times such
  // as 30 × 1/60 fall a hair short of the round figure.
  static constexpr double kEpsilon = 1e-9;

  // Game time at the start of this frame (during a fixed step: the time of that step).
  static double GetTime() { return _inFixedStep ? _fixedTime : _time; }
  // Game time of this frame (during a fixed step: the fixed step).
  static double DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  static double UnscaledTime() { return _unscaledTime; }
  static double UnscaledDeltaTime() { return _unscaledDeltaTime; }
  static double FixedTime() { return _fixedTime; }
  static double FixedDeltaTime() { return _fixedDeltaTime; }
  static void SetFixedDeltaTime(double seconds) { _fixedDeltaTime = seconds > 0 ? seconds : 0.02; }
  // The longest game-time step one frame may take; slower frames are clamped to it.
  static double MaximumDeltaTime() { return _maximumDeltaTime; }
  static void SetMaximumDeltaTime(double seconds) { _maximumDeltaTime = seconds; }
  // Seconds since start-up on the real clock; advances within a frame.
  static double RealtimeSinceStartup();
  static double TimeScale() { return _timeScale; }
  static void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
  // Index of the current frame, counted from 0.
  static long long FrameCount() { return _frameCount; }
  // Frames per second the windowed loop paces to; -1 means as fast as possible.
  static int TargetFrameRate() { return _targetFrameRate; }
  static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  static bool InFixedStep() { return _inFixedStep; }

  // Replaces the real clock (tests, headless runs); an empty function restores it.
  static void SetRealtimeSource(std::function<double()> source);

 private:
  friend class Runtime;
  static void Reset();

  static inline double _time = 0, _deltaTime = 0, _unscaledTime = 0, _unscaledDeltaTime = 0;
  static inline double _fixedTime = 0, _fixedDeltaTime = 0.02, _maximumDeltaTime = 1.0 / 3.0;
  static inline double _timeScale = 1;
  static inline long long _frameCount = 0;
  static inline int _targetFrameRate = -1;
  static inline bool _inFixedStep = false;
};

}  // namespace Engine
