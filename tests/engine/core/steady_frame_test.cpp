// A frame in which nothing is made, destroyed or started allocates nothing.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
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

}  // namespace
