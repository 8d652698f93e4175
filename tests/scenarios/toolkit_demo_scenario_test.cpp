// The developer scene ToolkitDemo played headless: its markers move where the tweens,
// the Bezier path and the shake take them, and its pool recycles the pick-ups; over
// them, a scripted player uses the UI toolkit's counter, card list and loading view.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/json.h"
#include "tests/support/process.h"

namespace {

// The dump after `frames`, played with `script` when given.
Engine::Json StateAfter(int frames, const std::string& script = {}) {
  const std::string folder = Testing::FreshFolder("toolkit-demo");
  std::string options = "--headless --scene ToolkitDemo --frames " + std::to_string(frames) +
                        " --data-dir " + folder + " --dump-state " + folder + "/state.json";
  if (!script.empty()) {
    Testing::WriteText(folder + "/script.jsonl", script);
    options += " --script " + folder + "/script.jsonl";
  }
  const auto result = Testing::RunRunner(options);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const auto state = Engine::Json::parse(Testing::ReadText(folder + "/state.json"), nullptr, false);
  return state.is_object() ? state : Engine::Json();
}

Engine::Json DemoAfter(int frames) { return StateAfter(frames)["toolkitDemo"]; }

TEST(ToolkitDemoScenarioTest, MarkersMoveAndThePoolRecyclesItsPickUps) {
  const Engine::Json early = DemoAfter(120);
  ASSERT_TRUE(early.is_object());
  EXPECT_EQ(early["pool"]["active"], 3);  // one pick-up every half second, none at the end yet
  const Engine::Json late = DemoAfter(900);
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

// Opens the toolkit's page with the tab at the top right, taps +25 FAST, drags the cards
// one to the left and lets go slowly, taps COVER, then SPINNER (the screen is 1080 x 1920;
// the buttons sit 250 px below its middle, the cards 200 px above it).
constexpr const char* kToolkitScript = R"({"frame": 10, "pointer": "down", "x": 890, "y": 1848}
{"frame": 11, "pointer": "up", "x": 890, "y": 1848}
{"frame": 20, "pointer": "down", "x": 200, "y": 710}
{"frame": 22, "pointer": "up", "x": 200, "y": 710}
{"frame": 60, "pointer": "down", "x": 850, "y": 1160}
{"frame": 62, "pointer": "move", "x": 700, "y": 1160}
{"frame": 64, "pointer": "move", "x": 500, "y": 1160}
{"frame": 65, "pointer": "move", "x": 450, "y": 1160}
{"frame": 80, "pointer": "up", "x": 450, "y": 1160}
{"frame": 100, "pointer": "down", "x": 540, "y": 710}
{"frame": 101, "pointer": "up", "x": 540, "y": 710}
{"frame": 200, "pointer": "down", "x": 880, "y": 710}
{"frame": 201, "pointer": "up", "x": 880, "y": 710}
)";

TEST(ToolkitDemoScenarioTest, TheCounterCountsUpAsCoinsLandAndTheCardsAndLoadingViewAnswer) {
  struct Case {
    int frames;
    int coins;            // 120 to start, +25 from the button, +10 every 2.5 s
    bool coinsInFlight;   // the counter still shows less than is stored
    int card;
    bool covered, spinning;
  } cases[] = {
      {40, 145, true, 0, false, false},   // the button's 25 coins on their way
      {150, 145, false, 1, true, false},  // landed; the list rests on the second card
      {240, 155, false, 1, false, true},  // the cover has gone, the spinner turns
      {400, 165, false, 1, false, false},
  };
  for (const Case& c : cases) {
    const Engine::Json state = StateAfter(c.frames, kToolkitScript);
    ASSERT_TRUE(state.is_object()) << c.frames;
    const Engine::Json& ui = state["uiToolkit"];
    ASSERT_TRUE(ui.is_object()) << c.frames;
    EXPECT_EQ(ui["coins"], c.coins) << c.frames;
    EXPECT_EQ(ui["pageShown"], true) << c.frames;
    EXPECT_EQ(ui["cards"], 5);
    EXPECT_EQ(ui["currentCard"], c.card) << c.frames;
    EXPECT_EQ(ui["loading"]["fullOfScreen"], c.covered) << c.frames;
    EXPECT_EQ(ui["loading"]["partsOfScreen"], c.spinning) << c.frames;
    EXPECT_GT(ui["uiParticles"].get<int>(), 0) << "the sparkle burns in every frame";
    if (c.coinsInFlight) {
      EXPECT_GT(ui["particlesInUse"].get<int>(), 0) << c.frames;
      EXPECT_LT(ui["displayed"].get<int>(), c.coins) << c.frames;
    } else {
      EXPECT_EQ(ui["particlesInUse"], 0) << c.frames;
      EXPECT_EQ(ui["displayed"], c.coins) << c.frames;
    }
  }
  // Until the tab opens it, the page takes no taps: the same tap on +25 FAST pays nothing.
  const Engine::Json hidden = StateAfter(40, R"({"frame": 20, "pointer": "down", "x": 200, "y": 710}
{"frame": 22, "pointer": "up", "x": 200, "y": 710}
)");
  ASSERT_TRUE(hidden.is_object());
  EXPECT_EQ(hidden["uiToolkit"]["pageShown"], false);
  EXPECT_EQ(hidden["uiToolkit"]["coins"], 120);
}

}  // namespace
