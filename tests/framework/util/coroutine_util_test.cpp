// Timed and conditional waits, driven through real frames: a component starts a routine
// in its Update that awaits the wait under test, and the frame in which the routine goes
// on is recorded. Frames of a quarter second keep every clock exact, so a deadline can
// fall exactly on a frame; the real clock is replaced by one that moves with the frames.

#include "framework/util/coroutine_util.h"

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace Quillfen::Util {
namespace {

using Engine::Routine;
using Engine::Time;

constexpr double kQuarter = 0.25;

// Runs queued jobs in its Update, so that routines start inside a frame as game code's do.
struct Host : Engine::Component {
  std::vector<std::function<void()>> onNextUpdate;
  void Update() override {
    auto jobs = std::exchange(onNextUpdate, {});
    for (auto& job : jobs)
      job();
  }
};

struct Probe {
  long long startFrame = -1;
  long long endFrame = -1;
  bool endedInStartCall = false;
  // Frames from the start to the caller going on (0: the same frame); -1 while waiting.
  long long Waited() const { return endFrame < 0 ? -1 : endFrame - startFrame; }
};

Routine Co_Await(Routine wait, Probe* probe) {
  co_await wait;
  probe->endFrame = Time::FrameCount();
}

// A predicate that returns `before` until `flipAt` frames after its wait started, then
// the opposite, and counts its calls.
struct Script {
  bool before = false;
  int flipAt = 1000;
  int calls = 0;
  const Probe* probe = nullptr;
  bool operator()() {
    ++calls;
    return Time::FrameCount() - probe->startFrame < flipAt ? before : !before;
  }
};

class WaitFixture : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = Engine::GameObject::Create("Host")->AddComponent<Host>();
    Time::SetRealtimeSource([this] { return _realNow; });
  }
  void TearDown() override {
    Time::SetRealtimeSource({});
    EngineTest::TearDown();
  }

  // In the next frame's Update, starts a routine that awaits the wait made by `make`.
  Probe& Launch(std::function<Routine()> make) {
    Probe* probe = &_probes.emplace_back();
    host->onNextUpdate.push_back([this, probe, make] {
      probe->startFrame = Time::FrameCount();
      host->StartCoroutine(Co_Await(make(), probe));
      probe->endedInStartCall = probe->endFrame >= 0;
    });
    return *probe;
  }
  // As Launch, with a scripted predicate handed to `make`.
  Probe& LaunchScripted(Script script, std::function<Routine(CoroutineUtil::Predicate)> make,
                        Script** out) {
    Script* s = &_scripts.emplace_back(script);
    *out = s;
    Probe& probe = Launch([s, make] { return make([s] { return (*s)(); }); });
    s->probe = &probe;
    return probe;
  }
  // Runs frames of `dt`; the real clock moves with them.
  void Run(int count, double dt = kQuarter) {
    for (int i = 0; i < count; ++i) {
      _realNow += dt;
      Engine::Runtime::Step(dt);
    }
  }

  Host* host = nullptr;

 private:
  double _realNow = 100;  // far from zero, so a deadline is never just `sec`
  std::deque<Probe> _probes;
  std::deque<Script> _scripts;
};

// ---- plain timed waits ----

struct TimedCase {
  const char* name;
  Routine (*wait)(double);
  double sec;
  double timeScale;
  long long waited;  // frames of a quarter second
};

class TimedWaitTest : public WaitFixture, public ::testing::WithParamInterface<TimedCase> {};

std::string TimedCaseName(const ::testing::TestParamInfo<TimedCase>& param) {
  return param.param.name;
}

TEST_P(TimedWaitTest, EndsAtTheFirstFrameWhoseClockReachedTheDeadline) {
  const TimedCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  const Probe& probe = Launch([&c] { return c.wait(c.sec); });
  Run(10);
  EXPECT_EQ(probe.Waited(), c.waited);
  // A wait that is over at once lets the caller go on inside the very step it started.
  EXPECT_EQ(probe.endedInStartCall, c.waited == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, TimedWaitTest,
    ::testing::Values(
        TimedCase{"GameZero", &CoroutineUtil::WaitForSeconds, 0, 1, 0},
        TimedCase{"GameNegative", &CoroutineUtil::WaitForSeconds, -1, 1, 0},
        TimedCase{"GameOnAFrame", &CoroutineUtil::WaitForSeconds, 0.5, 1, 2},
        TimedCase{"GameJustPastAFrame", &CoroutineUtil::WaitForSeconds, 0.51, 1, 3},
        TimedCase{"GameAtHalfSpeed", &CoroutineUtil::WaitForSeconds, 0.5, 0.5, 4},
        TimedCase{"UnscaledZero", &CoroutineUtil::WaitForSecondsUnscaled, 0, 1, 0},
        TimedCase{"UnscaledOnAFrame", &CoroutineUtil::WaitForSecondsUnscaled, 0.5, 1, 2},
        TimedCase{"UnscaledAtHalfSpeed", &CoroutineUtil::WaitForSecondsUnscaled, 0.5, 0.5, 2},
        TimedCase{"RealNegative", &CoroutineUtil::WaitForSecondsRealtime, -0.5, 1, 0},
        TimedCase{"RealOnAFrame", &CoroutineUtil::WaitForSecondsRealtime, 0.5, 1, 2},
        TimedCase{"RealJustPastAFrame", &CoroutineUtil::WaitForSecondsRealtime, 0.51, 1, 3},
        TimedCase{"RealAtHalfSpeed", &CoroutineUtil::WaitForSecondsRealtime, 0.5, 0.5, 2}),
    TimedCaseName);

TEST_F(WaitFixture, TimeScaleZeroHoldsGameTimeWaitsOnly) {
  constexpr double kFrame = 1.0 / 60.0;
  Time::SetTimeScale(0);
  Script* never = nullptr;
  const Probe& game = Launch([] { return CoroutineUtil::WaitForSeconds(0.5); });
  const Probe& gameOr = LaunchScripted(
      {}, [](auto p) { return CoroutineUtil::WaitForSecondsOrUntil(0.5, std::move(p)); }, &never);
  const Probe& unscaled = Launch([] { return CoroutineUtil::WaitForSecondsUnscaled(0.5); });
  const Probe& real = Launch([] { return CoroutineUtil::WaitForSecondsRealtime(0.5); });
  Run(120, kFrame);
  EXPECT_EQ(game.Waited(), -1);
  EXPECT_EQ(gameOr.Waited(), -1);
  EXPECT_EQ(never->calls, 120);  // still asking: the time never ran out
  EXPECT_GE(unscaled.Waited(), 30);
  EXPECT_LE(unscaled.Waited(), 31);
  EXPECT_GE(real.Waited(), 30);
  EXPECT_LE(real.Waited(), 31);

  Time::SetTimeScale(1);
  Run(31, kFrame);
  // Half a second of game time after the scale was raised in frame 120.
  EXPECT_GE(game.Waited(), 149);
  EXPECT_GE(gameOr.Waited(), 149);
}

// The form game code uses, at the usual frame rate, with the shared tokens.
struct Flasher : Engine::Component {
  double elapsed = -1;
  long long secondsEndFrame = -1, endOfFrame = -1, lastLateFrame = -1;
  bool lateRanFirst = false, resumedInFixedStep = false, done = false;

  void LateUpdate() override { lastLateFrame = Time::FrameCount(); }
  Routine Co_Flash() {
    const double start = Time::GetTime();
    co_await CoroutineUtil::WaitForSeconds(2);
    elapsed = Time::GetTime() - start;
    secondsEndFrame = Time::FrameCount();
    co_await CoroutineUtil::WaitForEndOfFrame;
    endOfFrame = Time::FrameCount();
    lateRanFirst = lastLateFrame == endOfFrame;
    co_await CoroutineUtil::WaitForFixedUpdate;
    resumedInFixedStep = Time::InFixedStep();
    done = true;
  }
};

TEST_F(WaitFixture, RoutineAwaitsSecondsAndTheSharedTokens) {
  constexpr double kFrame = 1.0 / 60.0;
  auto* flasher = Engine::GameObject::Create("Flasher")->AddComponent<Flasher>();
  host->onNextUpdate.push_back([flasher] { flasher->StartCoroutine(flasher->Co_Flash()); });
  Run(125, kFrame);
  // Over at the first frame whose game time reached two seconds after the start.
  EXPECT_GE(flasher->elapsed, 2.0);
  EXPECT_LT(flasher->elapsed - kFrame, 2.0);
  EXPECT_EQ(flasher->endOfFrame, flasher->secondsEndFrame);
  EXPECT_TRUE(flasher->lateRanFirst);
  EXPECT_TRUE(flasher->done);
  EXPECT_TRUE(flasher->resumedInFixedStep);
}

// ---- conditions ----

TEST_F(WaitFixture, ConditionWaitsAskOncePerFrameAndEndAtOnceWithoutAPredicate) {
  struct Case {
    const char* name;
    bool until;  // WaitUntil, else WaitWhile
    bool hasPredicate;
    bool before;
    int flipAt;
    long long waited;
    int calls;
  };
  const Case cases[] = {
      {"until null", true, false, false, 0, 0, 0},
      {"while null", false, false, false, 0, 0, 0},
      {"until true at once", true, true, true, 1000, 0, 1},
      {"until true from frame 3", true, true, false, 3, 3, 4},
      {"while false at once", false, true, false, 1000, 0, 1},
      {"while true until frame 3", false, true, true, 3, 3, 4},
  };
  std::vector<std::pair<const Probe*, Script*>> runs;
  for (const Case& c : cases) {
    auto make = [until = c.until](CoroutineUtil::Predicate p) {
      return until ? CoroutineUtil::WaitUntil(std::move(p))
                   : CoroutineUtil::WaitWhile(std::move(p));
    };
    Script* script = nullptr;
    const Probe* probe = c.hasPredicate ? &LaunchScripted({c.before, c.flipAt}, make, &script)
                                        : &Launch([make] { return make(nullptr); });
    runs.emplace_back(probe, script);
  }
  Run(8);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(runs[i].first->Waited(), cases[i].waited);
    EXPECT_EQ(runs[i].first->endedInStartCall, cases[i].waited == 0);
    if (runs[i].second) {
      EXPECT_EQ(runs[i].second->calls, cases[i].calls);
    }
  }
}

// ---- combined waits ----

enum class Clock { Game, Unscaled, Real };
enum Combo { OrUntil, AndUntil, OrWhile, AndWhile };

using Maker = Routine (*)(double, CoroutineUtil::Predicate);
constexpr Maker kMakers[3][4] = {
    {&CoroutineUtil::WaitForSecondsOrUntil, &CoroutineUtil::WaitForSecondsAndUntil,
     &CoroutineUtil::WaitForSecondsOrWhile, &CoroutineUtil::WaitForSecondsAndWhile},
    {&CoroutineUtil::WaitForSecondsUnscaledOrUntil, &CoroutineUtil::WaitForSecondsUnscaledAndUntil,
     &CoroutineUtil::WaitForSecondsUnscaledOrWhile, &CoroutineUtil::WaitForSecondsUnscaledAndWhile},
    {&CoroutineUtil::WaitForSecondsRealtimeOrUntil, &CoroutineUtil::WaitForSecondsRealtimeAndUntil,
     &CoroutineUtil::WaitForSecondsRealtimeOrWhile, &CoroutineUtil::WaitForSecondsRealtimeAndWhile},
};
Maker MakerOf(Clock clock, Combo combo) {
  return kMakers[static_cast<int>(clock)][combo];
}

// Half a second: the time is up two quarter-second frames after the start.
struct CombinedCase {
  const char* name;
  Combo combo;
  bool before;
  int flipAt;
  long long waited;  // -1: still waiting eight frames after the start
  int calls;
};

class CombinedWaitTest : public WaitFixture,
                         public ::testing::WithParamInterface<std::tuple<CombinedCase, Clock>> {};

std::string CombinedCaseName(
    const ::testing::TestParamInfo<std::tuple<CombinedCase, Clock>>& param) {
  static const char* const kClocks[] = {"Game", "Unscaled", "Real"};
  return std::string(std::get<0>(param.param).name) +
         kClocks[static_cast<int>(std::get<1>(param.param))];
}

TEST_P(CombinedWaitTest, EndsAndCallsThePredicateAsItsCombinationSays) {
  const auto& [c, clock] = GetParam();
  Script* script = nullptr;
  const Maker maker = MakerOf(clock, c.combo);
  const Probe& probe = LaunchScripted(
      {c.before, c.flipAt}, [maker](auto p) { return maker(0.5, std::move(p)); }, &script);
  Run(9);
  EXPECT_EQ(probe.Waited(), c.waited);
  EXPECT_EQ(probe.endedInStartCall, c.waited == 0);
  EXPECT_EQ(script->calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, CombinedWaitTest,
    ::testing::Combine(::testing::Values(
                           // Or: the predicate is asked while the time runs, never after it is up.
                           CombinedCase{"OrUntilMetAtOnce", OrUntil, true, 1000, 0, 1},
                           CombinedCase{"OrUntilMetBeforeTheTime", OrUntil, false, 1, 1, 2},
                           CombinedCase{"OrUntilTimesOut", OrUntil, false, 1000, 2, 2},
                           CombinedCase{"OrWhileOverAtOnce", OrWhile, false, 1000, 0, 1},
                           CombinedCase{"OrWhileTimesOut", OrWhile, true, 1000, 2, 2},
                           // And: the predicate is first asked at the step at which the time is up.
                           CombinedCase{"AndUntilAlreadyMet", AndUntil, true, 1000, 2, 1},
                           CombinedCase{"AndUntilMetLate", AndUntil, false, 4, 4, 3},
                           CombinedCase{"AndUntilNeverMet", AndUntil, false, 1000, -1, 7},
                           CombinedCase{"AndWhileAlreadyOver", AndWhile, false, 1000, 2, 1},
                           CombinedCase{"AndWhileHoldsPastTheTime", AndWhile, true, 4, 4, 3}),
                       ::testing::Values(Clock::Game, Clock::Unscaled, Clock::Real)),
    CombinedCaseName);

TEST_F(WaitFixture, CombinedWaitWithoutAPredicateIsThePlainWaitOfItsClock) {
  Time::SetTimeScale(0.5);  // game time takes four frames for half a second, the others two
  std::vector<std::pair<const Probe*, long long>> runs;
  for (Clock clock : {Clock::Game, Clock::Unscaled, Clock::Real}) {
    for (Combo combo : {OrUntil, AndUntil, OrWhile, AndWhile}) {
      const Maker maker = MakerOf(clock, combo);
      runs.emplace_back(&Launch([maker] { return maker(0.5, nullptr); }),
                        clock == Clock::Game ? 4 : 2);
    }
  }
  Run(8);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].first->Waited(), runs[i].second);
  }
}

}  // namespace
}  // namespace Quillfen::Util
