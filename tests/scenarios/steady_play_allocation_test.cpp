// Real stages played in this process by the built-in player: once a stage is under way
// (from frame 600, before its finish), no frame makes an object — the heads, drops and
// level texts come from those the stage made when it was built — and no frame allocates
// anything at all, the player's own work (reading the stage, deciding, moving its
// finger) included; after a win, the success panel's coins and confetti allocate nothing
// per frame. bench/stage_bench.cpp counts the same for every stage.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/sanitizer.h"
#include "tests/support/steady_play.h"

namespace {

// Stages made for each of the four mechanic types, the two where the runner passes an
// enemy that then fades, the two with the most enemies and items, and the last stage of
// the list.
class SteadyPlayAllocationTest : public ::testing::TestWithParam<int> {};

TEST_P(SteadyPlayAllocationTest, NoFrameMakesAnObjectOrAllocates) {
  const Testing::SteadyPlayCount count = Testing::CountSteadyPlayAllocations(GetParam(), 600, 1800);
  ASSERT_TRUE(count.played) << "stage " << GetParam() << " was not under way at frame 600";
  EXPECT_GT(count.framesCounted, 300);
  std::string allocating;
  for (const std::string& frame : count.allocatingFrames)
    allocating += " " + frame;
  EXPECT_EQ(count.framesMakingNothing, count.framesCounted)
      << "frames that made objects are marked \"+\":" << allocating;
  EXPECT_EQ(count.playerAllocations, 0u);
#if RUNNER_ADDRESS_SANITIZER
  // The sanitizer build takes routine frames and the physics library's memory from the
  // general heap, so that a use after free is caught.
  GTEST_SKIP() << "routine frames and physics memory are not pooled in the sanitizer build";
#endif
  EXPECT_EQ(count.allocations, 0u) << "allocated in frame:count" << allocating;
}

INSTANTIATE_TEST_SUITE_P(Stages, SteadyPlayAllocationTest,
                         ::testing::Values(1, 2, 3, 4, 6, 7, 8, 9, 10));

// A won stage's success panel left on the screen: once it has paid the stage's coins,
// the coins flying into the counter, the counter counting up and the confetti falling
// allocate nothing per frame.
class SuccessPanelAllocationTest : public ::testing::TestWithParam<int> {};

TEST_P(SuccessPanelAllocationTest, CoinsAndConfettiAllocateNothingPerFrame) {
  const Testing::SuccessPanelCount count = Testing::CountSuccessPanelAllocations(GetParam(), 240);
  ASSERT_TRUE(count.paid) << "stage " << GetParam() << " showed no success panel that paid";
  EXPECT_EQ(count.framesCounted, 240);
  EXPECT_GT(count.mostCoinsFlying, 0);
  EXPECT_GT(count.mostConfetti, 0);
#if RUNNER_ADDRESS_SANITIZER
  // The sanitizer build takes routine frames from the general heap, so that a use after
  // free is caught, and each coin waits in a routine of its own.
  GTEST_SKIP() << "routine frames are not pooled in the sanitizer build";
#endif
  std::string frames;
  for (const std::string& f : count.allocatingFrames) frames += " " + f;
  EXPECT_EQ(count.allocations, 0u) << "allocated in frame:count" << frames;
}

INSTANTIATE_TEST_SUITE_P(Stages, SuccessPanelAllocationTest, ::testing::Values(1, 10));

}  // namespace
