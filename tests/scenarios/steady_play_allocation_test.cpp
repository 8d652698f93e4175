// Real stages played in this process by the built-in player: once a stage is under way
// (from frame 600, before its finish), no frame makes an object — the heads, drops and
// level texts come from those the stage made when it was built — and the player's own
// work (reading the stage, deciding, moving its finger) allocates nothing in any frame.
// What each frame allocates in all is counted by bench/stage_bench.cpp.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/steady_play.h"

namespace {

// Stages made for each of the four mechanic types, the two with the most enemies and
// items, and the last stage of the list.
class SteadyPlayAllocationTest : public ::testing::TestWithParam<int> {};

TEST_P(SteadyPlayAllocationTest, NoObjectIsMadeAndThePlayerAllocatesNothing) {
  const Testing::SteadyPlayCount count = Testing::CountSteadyPlayAllocations(GetParam(), 600, 1800);
  ASSERT_TRUE(count.played) << "stage " << GetParam() << " was not under way at frame 600";
  EXPECT_GT(count.framesCounted, 300);
  std::string allocating;
  for (const std::string& frame : count.allocatingFrames)
    allocating += " " + frame;
  EXPECT_EQ(count.framesMakingNothing, count.framesCounted)
      << "frames that made objects are marked \"+\":" << allocating;
  EXPECT_EQ(count.playerAllocations, 0u);
}

INSTANTIATE_TEST_SUITE_P(Stages, SteadyPlayAllocationTest,
                         ::testing::Values(1, 2, 3, 4, 8, 9, 10));

}  // namespace
