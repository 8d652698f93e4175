// Routines: their first step, nesting, waits and how they stop.

#include "engine/core/routine.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Component;
using Engine::GameObject;
using Engine::Routine;
using Engine::RoutineHandle;
using ::testing::ElementsAre;

// Its coroutines append to a shared log at each step, so a test can compare the exact order in
// which steps ran.
struct Host : Component {
  static inline std::vector<std::string> log;  // outlives a destroyed host

  // With 0 frames it never waits and runs to its end in one go. Otherwise it notes the frame
  // number at each resumption.
  Routine Co_Steps(int frames) {
    log.push_back("first");
    for (int i = 0; i < frames; ++i) {
      co_await Engine::NextFrame{};
      log.push_back("frame " + std::to_string(Engine::Time::FrameCount()));
    }
    log.push_back("end");
  }
  Routine Co_Child(int frames) {
    log.push_back("child first");
    for (int i = 0; i < frames; ++i) co_await Engine::NextFrame{};
    log.push_back("child end");
  }
  // Awaiting another routine runs it as part of this one, and the lines after the await wait for
  // the child's end. The second child never waits.
  Routine Co_Parent(int childFrames) {
    log.push_back("parent first");
    co_await Co_Child(childFrames);
    log.push_back("parent after child @" + std::to_string(Engine::Time::FrameCount()));
    co_await Co_Child(0);
    log.push_back("parent end");
  }
  // Never ends by itself, so it stays running until something stops it.
  Routine Co_Forever() {
    for (;;) {
      co_await Engine::NextFrame{};
      log.push_back("tick");
    }
  }
  // Waits once before throwing, so the exception arises when the scheduler resumes the routine and
  // not inside the start call.
  Routine Co_Throws() {
    co_await Engine::NextFrame{};
    throw std::runtime_error("boom");
  }
  // Takes a pointer because the handle exists only once StartCoroutine has returned. The first
  // wait gives the caller time to store it before it is read here.
  Routine Co_StopsItself(RoutineHandle* self) {
    co_await Engine::NextFrame{};
    StopCoroutine(*self);
    log.push_back("after stop");  // a routine runs on until it next waits
    co_await Engine::NextFrame{};
    log.push_back("never");
  }
};

class RoutineTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The log is static and would otherwise still hold the previous test's lines.
    Host::log.clear();
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
  Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
  const RoutineHandle h = host->StartCoroutine(host->Co_Steps(2));
  EXPECT_THAT(host->log, ElementsAre("first"));
  EXPECT_TRUE(Engine::Routines::IsRunning(h));
  Frames(1);
  Frames(1);
  // The second wait ends in frame 1, and the routine then runs to its end in that same step, with
  // no extra frame.
  EXPECT_THAT(host->log, ElementsAre("first", "frame 0", "frame 1", "end"));
  EXPECT_FALSE(Engine::Routines::IsRunning(h));
}

TEST_F(RoutineTest, RoutineThatEndsAtOnceGivesAnEmptyHandle) {
  const RoutineHandle h = host->StartCoroutine(host->Co_Steps(0));
  // Nothing is left to stop or to ask about, so the caller gets a handle that tests false.
  EXPECT_FALSE(h);
  EXPECT_THAT(host->log, ElementsAre("first", "end"));
  EXPECT_EQ(Engine::Routines::Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndItsCallerContinuesInTheSameStep) {
  host->StartCoroutine(host->Co_Parent(2));
  EXPECT_THAT(host->log, ElementsAre("parent first", "child first"));
  Frames(2);
  // The child's last wait ended in frame 1; the parent went on in that same step, and
  // ran a child that ended at once without giving up a frame.
  EXPECT_THAT(host->log, ElementsAre("parent first", "child first", "child end",
                                     "parent after child @1", "child first", "child end",
                                     "parent end"));
}

TEST_F(RoutineTest, RoutineStartedDuringUpdateResumesNextFrame) {
  struct Starter : Component {
    std::vector<long long> ticks;
    bool started = false;
    Routine Co_Tick() {
      for (;;) {
        co_await Engine::NextFrame{};
        ticks.push_back(Engine::Time::FrameCount());
      }
    }
    void Update() override {
      // The routine takes its first wait during frame 0's Update and is not resumed again in that
      // frame.
      if (!started) StartCoroutine(Co_Tick());
      started = true;
    }
  };
  auto* s = GameObject::Create("S")->AddComponent<Starter>();
  Frames(3);
  // Three frames ran, 0 to 2. Frame 0 gives no tick, whereas a routine started before the first
  // frame is already resumed in frame 0.
  EXPECT_THAT(s->ticks, ElementsAre(1, 2));
}

TEST_F(RoutineTest, StopsWhenItsComponentIsDestroyed) {
  host->StartCoroutine(host->Co_Forever());
  Frames(1);
  Engine::Destroy(host);
  Frames(1);  // still ticks in the frame of the destroy call
  EXPECT_EQ(Engine::Routines::Count(), 0u);
  // One tick comes from the frame before the destroy call and one from the frame after it; the
  // routine is gone once that second frame has ended.
  EXPECT_THAT(host->log, ElementsAre("tick", "tick"));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedButNotWhenDisabled) {
  host->StartCoroutine(host->Co_Forever());
  host->SetEnabled(false);
  Frames(1);
  EXPECT_THAT(host->log, ElementsAre("tick"));
  host->GetGameObject()->SetActive(false);
  // Deactivation stops the routine at once, without a frame in between.
  EXPECT_EQ(Engine::Routines::Count(), 0u);
  host->GetGameObject()->SetActive(true);
  Frames(2);
  // Activating the object again does not bring the stopped routine back, so the log keeps its
  // single tick.
  EXPECT_THAT(host->log, ElementsAre("tick"));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFails) {
  host->GetGameObject()->SetActive(false);
  EXPECT_FALSE(host->StartCoroutine(host->Co_Steps(1)));
  // Calling Co_Steps only creates the routine; its body begins when it is started. As the start
  // was refused, not even "first" was logged.
  EXPECT_TRUE(host->log.empty());
  EXPECT_TRUE(Logged(Engine::LogType::Error, "inactive"));
}

// More routines wait for each kind of token than the scheduler first makes room for:
// each resumes once per pass, in the order they began to wait.
TEST_F(RoutineTest, ManyWaitingRoutinesResumeInTheirOrderEveryPass) {
  struct Counter : Component {
    std::vector<int> order;
    // Only the branch for its own token waits, so each loop notes the id once per resumption.
    Routine Co_Note(int id, int token) {
      for (;;) {
        if (token == 0) co_await Engine::NextFrame{};
        if (token == 1) co_await Engine::WaitForEndOfFrame{};
        if (token == 2) co_await Engine::WaitForFixedUpdate{};
        order.push_back(id);
      }
    }
  };
  constexpr int kRoutines = 600;
  for (int token = 0; token < 3; ++token) {
    SCOPED_TRACE(token);
    auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
    for (int id = 0; id < kRoutines; ++id)
      counter->StartCoroutine(counter->Co_Note(id, token));
    Frames(4, 0.02);  // one physics step a frame
    ASSERT_EQ(counter->order.size(), static_cast<std::size_t>(4 * kRoutines));
    // Entry i must hold id i % 600: entry 1203, for example, is in the third pass (2 * 600 + 3)
    // and must be id 3.
    for (std::size_t i = 0; i < counter->order.size(); ++i)
      ASSERT_EQ(counter->order[i], static_cast<int>(i % kRoutines)) << "at " << i;
    // Destroys the counter and lets a frame pass, so its endless routines are gone before the next
    // kind of token is tried.
    Engine::Runtime::Destroy(counter->GetGameObject());
    Frames(1);
  }
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  const RoutineHandle a = host->StartCoroutine(host->Co_Forever());
  const RoutineHandle b = host->StartCoroutine(host->Co_Forever());
  host->StopCoroutine(a);
  host->StopCoroutine(a);  // twice is harmless
  // An empty handle is accepted and stops nothing.
  host->StopCoroutine({});
  EXPECT_FALSE(Engine::Routines::IsRunning(a));
  EXPECT_TRUE(Engine::Routines::IsRunning(b));
  Frames(1);
  // Two routines were started but only one tick appears, so stopping by handle left the other
  // alone.
  EXPECT_THAT(host->log, ElementsAre("tick"));
  host->StopAllCoroutines();
  EXPECT_FALSE(Engine::Routines::IsRunning(b));
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  RoutineHandle self;
  self = host->StartCoroutine(host->Co_StopsItself(&self));
  Frames(3);
  // Resumed in the first frame, the routine stops itself, still logs "after stop" and ends at the
  // next wait. The further frames show that "never" is not reached.
  EXPECT_THAT(host->log, ElementsAre("after stop"));
  EXPECT_EQ(Engine::Routines::Count(), 0u);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsTheRoutine) {
  host->StartCoroutine(host->Co_Throws());
  // The first frame raises the exception, which must not escape from this call; the second runs on
  // with the routine gone.
  Frames(2);
  EXPECT_EQ(Engine::Routines::Count(), 0u);
  EXPECT_TRUE(Logged(Engine::LogType::Exception, "boom"));
}

}  // namespace
