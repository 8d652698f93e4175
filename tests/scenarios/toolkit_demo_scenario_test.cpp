// The developer scene ToolkitDemo played headless: its markers move where the tweens,
// the Bezier path and the shake take them, and its pool recycles the pick-ups.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/support/process.h"

namespace {

nlohmann::json DemoAfter(int frames) {
  const std::string folder = Testing::FreshFolder("toolkit-demo");
  const auto result = Testing::RunRunner("--headless --scene ToolkitDemo --frames " +
                                         std::to_string(frames) + " --data-dir " + folder +
                                         " --dump-state " + folder + "/state.json");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const auto state = nlohmann::json::parse(Testing::ReadText(folder + "/state.json"), nullptr, false);
  return state.is_object() ? state["toolkitDemo"] : nlohmann::json();
}

TEST(ToolkitDemoScenarioTest, MarkersMoveAndThePoolRecyclesItsPickUps) {
  const nlohmann::json early = DemoAfter(120);
  ASSERT_TRUE(early.is_object());
  EXPECT_EQ(early["pool"]["active"], 3);  // one pick-up every half second, none at the end yet
  const nlohmann::json late = DemoAfter(900);
  ASSERT_TRUE(late.is_object());
  // 15 s make 30 pick-ups, but one needs 4.4 s to cross the belt: returned ones come back.
  EXPECT_LE(late["pool"]["capacity"].get<int>(), 10);
  EXPECT_GE(late["pool"]["active"].get<int>(), 8);
  EXPECT_GE(late["pool"]["inactive"].get<int>(), 0);

  for (const auto* state : {&early, &late}) {
    const auto& m = (*state)["markers"];
    // The tweened marker stays on its row, overshooting the two poses a little at most.
    EXPECT_FLOAT_EQ(m["tweened"][2].get<float>(), 9.0f);
    EXPECT_LT(std::fabs(m["tweened"][0].get<float>()), 5.0f);
    // The shaken one stays on the ground, within its largest jump of where it stands.
    EXPECT_FLOAT_EQ(m["shaken"][1].get<float>(), 0.5f);
    EXPECT_LE(std::hypot(m["shaken"][0].get<float>(), m["shaken"][2].get<float>() - 0.8f),
              0.61f);
    // The Bezier mover flies between its two ends.
    EXPECT_GE(m["bezier"][1].get<float>(), 0.49f);
    EXPECT_FALSE((*state)["nearest"].is_null());
  }
}

}  // namespace
