// Real stages played in this process by the built-in player: once a stage is under way
// (from frame 600, before its finish), the player's own work (reading the stage,
// deciding, moving its finger) allocates nothing in any frame. What the game itself
// allocates per frame is counted by bench/stage_bench.cpp.

#include <gtest/gtest.h>

#include "tests/support/steady_play.h"

namespace {

// Stages made for each of the four mechanic types, the two with the most enemies and
// items, and the last stage of the list.
class SteadyPlayAllocationTest : public ::testing::TestWithParam<int> {};

TEST_P(SteadyPlayAllocationTest, TheBuiltInPlayerAllocatesNothingPerFrame) {
  const Testing::SteadyPlayCount count = Testing::CountSteadyPlayAllocations(GetParam(), 600, 1800);
  ASSERT_TRUE(count.played) << "stage " << GetParam() << " was not under way at frame 600";
  EXPECT_GT(count.framesCounted, 300);
  EXPECT_EQ(count.playerAllocations, 0u);
}

INSTANTIATE_TEST_SUITE_P(Stages, SteadyPlayAllocationTest, ::testing::Values(1, 2, 3, 4, 8, 9, 10));

}  // namespace
