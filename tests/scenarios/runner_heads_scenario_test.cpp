// Whole headless runs of the game scene with scripted touches: the first press starts the
// stage and a charge, holding grows the head by the rules of each mechanic type,
// releasing throws it and makes a new one, dragging steers within the track.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.h"
#include "tests/support/process.h"

namespace {

using Json = Engine::Json;
using Testing::FreshFolder;
using Testing::ReadText;
using Testing::RunRunner;
using Testing::WriteText;

class RunnerHeadsScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = FreshFolder("runner-heads"); }

  // The dump after `frames` frames of `mechanic` with the script's lines.
  Json Run(const std::string& mechanic, int frames, const std::string& scriptText) {
    const std::string script = folder + "/input.jsonl";
    const std::string dump = folder + "/dump.json";
    WriteText(script, scriptText);
    const auto result = RunRunner("--headless --scene GameScene --mechanic " + mechanic +
                                  " --frames " + std::to_string(frames) + " --data-dir " + folder +
                                  "/data --script " + script + " --dump-state " + dump);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    const Json parsed = Json::parse(ReadText(dump), nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << ReadText(dump);
    return parsed;
  }

  static std::string Pointer(int frame, const char* kind, int x = 540, int y = 600) {
    return "{\"frame\": " + std::to_string(frame) + ", \"pointer\": \"" + kind +
           "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}\n";
  }

  std::string folder;
};

// The stage is built in the first frames and its first head takes 0.1 s to appear, so
// the presses below come at frame 20.
const int kPress = 20;

TEST_F(RunnerHeadsScenarioTest, LimitTypeHoldChargesToTheLimitAndTheReleaseThrowsIt) {
  // 0.6 s of holding: the limit of 30 is reached after 0.5045 s.
  const std::string script = Pointer(kPress, "down") + Pointer(kPress + 36, "up");

  const Json held = Run("C_Limit", kPress + 35, script);
  EXPECT_EQ(held["runner"]["isMove"], true) << "the first press started the stage";
  EXPECT_EQ(held["runner"]["isCharge"], true);
  EXPECT_EQ(held["head"]["totalLevel"], 30);
  EXPECT_EQ(held["head"]["chargeLevel"], 30);
  EXPECT_EQ(held["thrownHeads"], 0);
  EXPECT_EQ(held["stageUI"]["tutorialPanel"], false);

  const Json thrown = Run("C_Limit", kPress + 37, script);
  EXPECT_EQ(thrown["runner"]["isCharge"], false);
  EXPECT_EQ(thrown["thrownHeads"], 1);
  ASSERT_TRUE(thrown["head"].is_object()) << "a new head is held at once";
  EXPECT_EQ(thrown["head"]["chargeLevel"], 0);
  EXPECT_EQ(thrown["head"]["basicLevel"], 0) << "the runner's base level in C_Limit";

  const Json later = Run("C_Limit", kPress + 120, script);
  EXPECT_EQ(later["thrownHeads"], 1) << "the thrown head rolls on";
  EXPECT_GT(later["runner"]["position"][2].get<double>(), 5.0) << "the runner keeps running";
}

TEST_F(RunnerHeadsScenarioTest, SpeedTypeGrowsByTheChargeSpeedPerPhysicsStep) {
  const std::string script = Pointer(kPress, "down");
  // 50 and 150 steps of 0.05: 2.5 and 7.5 levels, truncated; a step more or less
  // gives the same.
  const Json oneSecond = Run("A_Speed", kPress + 60, script);
  EXPECT_EQ(oneSecond["head"]["chargeLevel"], 2);
  EXPECT_EQ(oneSecond["runner"]["chargeSpeed"].get<double>(), 0.05f);
  const Json threeSeconds = Run("A_Speed", kPress + 180, script);
  EXPECT_EQ(threeSeconds["head"]["chargeLevel"], 7);
  EXPECT_EQ(threeSeconds["head"]["totalLevel"], 7);
}

TEST_F(RunnerHeadsScenarioTest, BaseTypeHeadShowsTenAndDoesNotGrow) {
  const Json run = Run("B_Base", kPress + 120, Pointer(kPress, "down"));
  EXPECT_EQ(run["runner"]["isCharge"], true);
  EXPECT_EQ(run["runner"]["basicLevel"], 10);
  EXPECT_EQ(run["head"]["basicLevel"], 10);
  EXPECT_EQ(run["head"]["chargeLevel"], 0);
  EXPECT_EQ(run["head"]["totalLevel"], 10);
}

TEST_F(RunnerHeadsScenarioTest, DraggingSteersAndStopsAtTheTrackEdge) {
  std::string right = Pointer(kPress, "down");
  std::string left = Pointer(kPress, "down");
  for (int i = 1; i <= 30; ++i) {
    right += Pointer(kPress + i, "move", 540 + 40 * i);
    left += Pointer(kPress + i, "move", 540 - 40 * i);
  }
  // A few frames of the drag: to the right, not yet at the edge.
  const Json early = Run("C_Limit", kPress + 3, right);
  const double earlyX = early["runner"]["position"][0].get<double>();
  EXPECT_GT(earlyX, 0.1);
  EXPECT_LT(earlyX, 3.0);

  const Json toRight = Run("C_Limit", kPress + 40, right);
  EXPECT_NEAR(toRight["runner"]["position"][0].get<double>(), 3.0, 1e-4);
  const Json toLeft = Run("C_Limit", kPress + 40, left);
  EXPECT_NEAR(toLeft["runner"]["position"][0].get<double>(), -3.0, 1e-4);
}

TEST_F(RunnerHeadsScenarioTest, PressWhileTheNewHeadAppearsStartsNoCharge) {
  // The release at kPress + 36 makes a new head; the press two frames later falls in its
  // first 0.1 s, and the release that follows is ignored.
  const std::string script = Pointer(kPress, "down") + Pointer(kPress + 36, "up") +
                             Pointer(kPress + 38, "down") + Pointer(kPress + 60, "up");
  const Json during = Run("C_Limit", kPress + 59, script);
  EXPECT_EQ(during["runner"]["isCharge"], false);
  EXPECT_EQ(during["head"]["chargeLevel"], 0);
  const Json after = Run("C_Limit", kPress + 62, script);
  EXPECT_EQ(after["thrownHeads"], 1) << "no second throw";

  // A press after the head has appeared charges again.
  const Json again = Run("C_Limit", kPress + 70, script + Pointer(kPress + 65, "down"));
  EXPECT_EQ(again["runner"]["isCharge"], true);
}

}  // namespace
