#pragma once
// Waits for frame-stepped routines. Each function builds a small wait routine that the
// caller awaits as a nested routine:
//
//   co_await Quillfen::Util::CoroutineUtil::WaitForSeconds(2);
//   co_await Quillfen::Util::CoroutineUtil::WaitForSecondsOrUntil(5, [&] { return _ready; });
//   co_await Quillfen::Util::CoroutineUtil::WaitForEndOfFrame;
//
// A wait starts counting when it is awaited (its first step), not when it is built, and
// a wait that is already over on its first step lets the caller go on in the same step.
// Deadlines are kept in double precision on one of three clocks: game time (scaled,
// frozen at time scale 0), unscaled time, and real time. A time is up once the clock has
// reached the deadline. Predicates may be null; each is called at most once per step.

#include <functional>

#include "engine/core/routine.h"

namespace Quillfen::Util {

class CoroutineUtil {
 public:
  using Predicate = std::function<bool()>;

  CoroutineUtil() = delete;

  // Shared tokens; awaiting them allocates nothing.
  static constexpr Engine::WaitForEndOfFrame WaitForEndOfFrame{};    // after this frame's drawing
  static constexpr Engine::WaitForFixedUpdate WaitForFixedUpdate{};  // after the next physics step

  // ---- timed ----
  static Engine::Routine WaitForSeconds(double sec);
  static Engine::Routine WaitForSecondsUnscaled(double sec);
  static Engine::Routine WaitForSecondsRealtime(double sec);

  // ---- conditions (a null predicate ends at once) ----
  // Ends once `predicate` returns true; called once per frame from the first step.
  static Engine::Routine WaitUntil(Predicate predicate);
  // Ends once `predicate` returns false.
  static Engine::Routine WaitWhile(Predicate predicate);

  // ---- combined, game time ----
  // Or: ends when the time is up or the condition is met, whichever comes first; the
  // predicate is not called once the time is up. And: ends at the first step at which
  // the time is up and the condition is met; the predicate is not called before the time
  // is up. A null predicate makes each a plain timed wait.
  static Engine::Routine WaitForSecondsOrUntil(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsAndUntil(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsOrWhile(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsAndWhile(double sec, Predicate predicate);

  // ---- combined, unscaled time ----
  static Engine::Routine WaitForSecondsUnscaledOrUntil(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsUnscaledAndUntil(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsUnscaledOrWhile(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsUnscaledAndWhile(double sec, Predicate predicate);

  // ---- combined, real time ----
  static Engine::Routine WaitForSecondsRealtimeOrUntil(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsRealtimeAndUntil(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsRealtimeOrWhile(double sec, Predicate predicate);
  static Engine::Routine WaitForSecondsRealtimeAndWhile(double sec, Predicate predicate);

 private:
  // One builder per clock. isOr picks Or over And; isUntil picks Until over While.
  static Engine::Routine WaitForSeconds_PredicateJob(double sec, Predicate predicate, bool isOr,
                                                     bool isUntil);
  static Engine::Routine WaitForUnscaled_PredicateJob(double sec, Predicate predicate, bool isOr,
                                                      bool isUntil);
  static Engine::Routine WaitForRealtime_PredicateJob(double sec, Predicate predicate, bool isOr,
                                                      bool isUntil);
};

}  // namespace Quillfen::Util
