// The auto-reset waiter, with routines started inside frames and signals given between
// them.

#include "framework/util/coroutine_waiter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace Quillfen::Util {
namespace {

struct Waiting {
  long long endFrame = -1;
  bool endedInStartCall = false;
  bool Ended() const { return endFrame >= 0; }
};

Engine::Routine Co_Await(Engine::Routine wait, Waiting* record) {
  co_await wait;
  record->endFrame = Engine::Time::FrameCount();
}

// Starts its queued waits in its Update, in the order they were queued.
struct Host : Engine::Component {
  std::vector<std::function<void()>> onNextUpdate;
  void Update() override {
    auto jobs = std::exchange(onNextUpdate, {});
    for (auto& job : jobs)
      job();
  }
};

class CoroutineWaiterTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = Engine::GameObject::Create("Host")->AddComponent<Host>();
  }
  // In the next frame, a routine starts waiting on `waiter`.
  void Await(CoroutineWaiter& waiter, Waiting& record) {
    host->onNextUpdate.push_back([this, &waiter, &record] {
      host->StartCoroutine(Co_Await(waiter.Wait(), &record));
      record.endedInStartCall = record.Ended();
    });
  }
  Host* host = nullptr;
};

TEST_F(CoroutineWaiterTest, SignalBeforeTheWaitIsKeptAndConsumedOnce) {
  CoroutineWaiter waiter;
  waiter.Signal();
  waiter.Signal();  // collapses into the first
  Waiting first, second;
  Await(waiter, first);
  Await(waiter, second);
  Frames(5);
  EXPECT_TRUE(first.endedInStartCall);
  EXPECT_FALSE(second.Ended());  // the waiter was re-armed by the first wait

  waiter.Signal();
  Frames(1);
  EXPECT_EQ(second.endFrame, 5);
}

TEST_F(CoroutineWaiterTest, OneSignalReleasesOnlyTheRoutineSteppedFirst) {
  CoroutineWaiter waiter;
  Waiting a, b;
  Await(waiter, a);
  Await(waiter, b);
  Frames(3);
  EXPECT_FALSE(a.Ended());
  EXPECT_FALSE(b.Ended());

  waiter.Signal();
  Frames(2);
  EXPECT_EQ(a.endFrame, 3);
  EXPECT_FALSE(b.Ended());

  waiter.Signal();
  Frames(1);
  EXPECT_EQ(b.endFrame, 5);
}

TEST_F(CoroutineWaiterTest, DestroyingTheWaiterLeavesItsRoutineWaiting) {
  auto waiter = std::make_unique<CoroutineWaiter>();
  Waiting record;
  Await(*waiter, record);
  Frames(1);
  waiter.reset();  // the sanitizer build sees a read of the freed waiter
  Frames(3);
  EXPECT_FALSE(record.Ended());
  EXPECT_EQ(Engine::Routines::Count(), 1u);
}

}  // namespace
}  // namespace Quillfen::Util
