// A frame in which nothing is made, destroyed or started allocates nothing; nor does one
// that starts routines once their frames have been used before.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/sanitizer.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Busy : Engine::Component {
  long long ticks = 0;
  void Update() override { ++ticks; }
  void FixedUpdate() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
  Engine::Routine Co_Loop() {
    for (;;) {
      co_await Engine::NextFrame{};
      co_await Engine::WaitForEndOfFrame{};
      co_await Engine::WaitForFixedUpdate{};
      ++ticks;
    }
  }
};

// Starts a short routine every frame, which runs a nested one and ends a frame later.
struct Starter : Engine::Component {
  int ended = 0;
  Engine::Routine Co_Inner() {
    co_await Engine::WaitForEndOfFrame{};
  }
  Engine::Routine Co_Short() {
    co_await Co_Inner();
    co_await Engine::NextFrame{};
    ++ended;
  }
  void Update() override { StartCoroutine(Co_Short()); }
};

class SteadyFrameTest : public Testing::EngineTest {};

TEST_F(SteadyFrameTest, MakesNoHeapAllocation) {
  std::vector<Busy*> busy;
  for (int i = 0; i < 200; ++i) {
    auto* b = Engine::GameObject::Create("Busy")->AddComponent<Busy>();
    b->StartCoroutine(b->Co_Loop());
    b->Invoke("NoSuchMethod", 0);  // refused; must not leave anything behind
    busy.push_back(b);
  }
  busy[0]->GetGameObject()->SetActive(false);  // an inactive object in the lists
  Frames(10);  // every list reaches its size

  Testing::allocations = 0;
  Testing::countAllocations = true;
  Frames(30);
  Testing::countAllocations = false;
  EXPECT_EQ(Testing::allocations.load(), 0u);
  EXPECT_GT(busy[1]->ticks, 30);
}

TEST_F(SteadyFrameTest, StartingRoutinesReusesTheirFrames) {
#if RUNNER_ADDRESS_SANITIZER
  GTEST_SKIP() << "sanitizer builds give every routine frame its own heap block";
#endif
  std::vector<Starter*> starters;
  for (int i = 0; i < 50; ++i)
    starters.push_back(Engine::GameObject::Create("Starter")->AddComponent<Starter>());
  Frames(10);  // frames and lists reach their size

  Testing::allocations = 0;
  Testing::countAllocations = true;
  Frames(30);
  Testing::countAllocations = false;
  EXPECT_EQ(Testing::allocations.load(), 0u);
  EXPECT_GE(starters[0]->ended, 30);
}

}  // namespace
