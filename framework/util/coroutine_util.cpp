/*
 * Builds waits as coroutines that compare a clock with a deadline, or call a predicate, once per
 * step and suspend to the next frame while the wait goes on. The public functions are not
 * coroutines themselves: they pick a clock and two flags and return the routine made by TimedWait,
 * ConditionWait or CombinedWait. Combined waits pass through one job function per clock before
 * they reach CombinedWait. No state is shared between waits, since the deadline and the predicate
 * live in each routine's own frame.
 */
#include "framework/util/coroutine_util.h"

#include <utility>

#include "engine/core/time.h"

namespace Quillfen::Util {
namespace {

using Clock = double (*)();

double GameClock() {
  return Engine::Time::GetTime();
}
double UnscaledClock() {
  return Engine::Time::UnscaledTime();
}
double RealClock() {
  return Engine::Time::RealtimeSinceStartup();
}

// The clock is read when the wait is first stepped, so the deadline counts from there.
Engine::Routine TimedWait(Clock clock, double sec) {
  // With the clock at 10 and sec = 2 the deadline is 12, and the wait ends at the first step that
  // reads 12 or more, so it can run over by part of a frame. Zero or negative sec ends on the
  // first step without suspending.
  const double secDone = clock() + sec;
  while (clock() < secDone) {
    co_await Engine::NextFrame{};
  }
}

// The predicate is taken by value so that it moves into the coroutine frame; a reference would
// dangle once the function that built the routine returned. Whatever the predicate captures by
// reference must outlive the wait.
Engine::Routine ConditionWait(CoroutineUtil::Predicate predicate, bool until) {
  if (!predicate) co_return;
  // `until` is the result that ends the loop: true for WaitUntil, false for WaitWhile.
  while (predicate() != until) {
    co_await Engine::NextFrame{};
  }
}

Engine::Routine CombinedWait(Clock clock, double sec, CoroutineUtil::Predicate predicate, bool isOr,
                             bool isUntil) {
  const double secDone = clock() + sec;
  // Without a condition both Or and And come down to the deadline alone, so isOr and isUntil play
  // no part here.
  if (!predicate) {
    while (clock() < secDone) {
      co_await Engine::NextFrame{};
    }
    co_return;
  }
  // The clock is read first; the short circuit keeps the predicate from being called
  // once the time is up (Or) or while it is still running (And).
  const bool waitingValue = !isUntil;
  for (;;) {
    const bool running = clock() < secDone;
    // Take Or with Until and sec = 5: the wait goes on while the clock is short of the deadline
    // and the predicate is false, so a true result at second 3 ends it. With And, that result is
    // not even asked for until second 5, and a condition that held only before then does not
    // count.
    const bool keepWaiting =
        isOr ? running && predicate() == waitingValue : running || predicate() == waitingValue;
    if (!keepWaiting) break;
    co_await Engine::NextFrame{};
  }
}

}  // namespace

Engine::Routine CoroutineUtil::WaitForSeconds(double sec) {
  return TimedWait(&GameClock, sec);
}
Engine::Routine CoroutineUtil::WaitForSecondsUnscaled(double sec) {
  return TimedWait(&UnscaledClock, sec);
}
Engine::Routine CoroutineUtil::WaitForSecondsRealtime(double sec) {
  return TimedWait(&RealClock, sec);
}

Engine::Routine CoroutineUtil::WaitUntil(Predicate predicate) {
  return ConditionWait(std::move(predicate), true);
}
Engine::Routine CoroutineUtil::WaitWhile(Predicate predicate) {
  return ConditionWait(std::move(predicate), false);
}

// The two flags are isOr, then isUntil. They have the same type, so swapping them still compiles
// but turns OrWhile into AndUntil.
Engine::Routine CoroutineUtil::WaitForSecondsOrUntil(double sec, Predicate predicate) {
  return WaitForSeconds_PredicateJob(sec, std::move(predicate), true, true);
}
Engine::Routine CoroutineUtil::WaitForSecondsAndUntil(double sec, Predicate predicate) {
  return WaitForSeconds_PredicateJob(sec, std::move(predicate), false, true);
}
Engine::Routine CoroutineUtil::WaitForSecondsOrWhile(double sec, Predicate predicate) {
  return WaitForSeconds_PredicateJob(sec, std::move(predicate), true, false);
}
Engine::Routine CoroutineUtil::WaitForSecondsAndWhile(double sec, Predicate predicate) {
  return WaitForSeconds_PredicateJob(sec, std::move(predicate), false, false);
}

Engine::Routine CoroutineUtil::WaitForSecondsUnscaledOrUntil(double sec, Predicate predicate) {
  return WaitForUnscaled_PredicateJob(sec, std::move(predicate), true, true);
}
Engine::Routine CoroutineUtil::WaitForSecondsUnscaledAndUntil(double sec, Predicate predicate) {
  return WaitForUnscaled_PredicateJob(sec, std::move(predicate), false, true);
}
Engine::Routine CoroutineUtil::WaitForSecondsUnscaledOrWhile(double sec, Predicate predicate) {
  return WaitForUnscaled_PredicateJob(sec, std::move(predicate), true, false);
}
Engine::Routine CoroutineUtil::WaitForSecondsUnscaledAndWhile(double sec, Predicate predicate) {
  return WaitForUnscaled_PredicateJob(sec, std::move(predicate), false, false);
}

Engine::Routine CoroutineUtil::WaitForSecondsRealtimeOrUntil(double sec, Predicate predicate) {
  return WaitForRealtime_PredicateJob(sec, std::move(predicate), true, true);
}
Engine::Routine CoroutineUtil::WaitForSecondsRealtimeAndUntil(double sec, Predicate predicate) {
  return WaitForRealtime_PredicateJob(sec, std::move(predicate), false, true);
}
Engine::Routine CoroutineUtil::WaitForSecondsRealtimeOrWhile(double sec, Predicate predicate) {
  return WaitForRealtime_PredicateJob(sec, std::move(predicate), true, false);
}
Engine::Routine CoroutineUtil::WaitForSecondsRealtimeAndWhile(double sec, Predicate predicate) {
  return WaitForRealtime_PredicateJob(sec, std::move(predicate), false, false);
}

Engine::Routine CoroutineUtil::WaitForSeconds_PredicateJob(double sec, Predicate predicate,
                                                           bool isOr, bool isUntil) {
  return CombinedWait(&GameClock, sec, std::move(predicate), isOr, isUntil);
}
Engine::Routine CoroutineUtil::WaitForUnscaled_PredicateJob(double sec, Predicate predicate,
                                                            bool isOr, bool isUntil) {
  return CombinedWait(&UnscaledClock, sec, std::move(predicate), isOr, isUntil);
}
Engine::Routine CoroutineUtil::WaitForRealtime_PredicateJob(double sec, Predicate predicate,
                                                            bool isOr, bool isUntil) {
  return CombinedWait(&RealClock, sec, std::move(predicate), isOr, isUntil);
}

}  // namespace Quillfen::Util
