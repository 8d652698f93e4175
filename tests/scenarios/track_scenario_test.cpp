// Whole headless runs of small stages built for one track object each: the runner
// starts on a tap (which also throws a small head) and runs on by itself; the state dump
// shows what the object did. Each run reads the game's assets with its own first stage
// laid over them.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/json.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using Json = Engine::Json;
using Testing::FreshFolder;
using Testing::ReadText;
using Testing::RunRunner;
using Testing::WriteText;

// The first stage's frame: scenery, input, interface, the runner at z 0 and the given
// road pieces ({centre z, length}); `items` are more children, `itemRefs` the stage's
// item list and `endZone` its end zone reference ("null" for none).
std::string StageDocument(const std::vector<std::pair<float, float>>& road,
                          const std::string& items, const std::string& itemRefs,
                          const std::string& endZone = "null") {
  std::string pieces;
  for (const auto& [z, length] : road) {
    pieces +=
        R"(,{"name": "Road", "layer": "Map", "position": [0, -0.5, )" + std::to_string(z) +
        R"(], "scale": [8, 1, )" + std::to_string(length) +
        R"(], "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "fields": {"_mesh": "Box"}},)"
        R"( {"type": "MeshRenderer", "fields": {"_material": "materials/road"}}]})";
  }
  return R"({"objects": [{"name": "Stage_01", "components": [{"type": "Stage", "fields": {)"
         R"("_backgroundSet": {"ref": "Stage_01/Scenery"}, "_bgChangeHelper": {"ref": "Stage_01/Scenery"},)"
         R"("_input": {"ref": "Stage_01/Input"}, "_player": {"ref": "Stage_01/Runner"},)"
         R"("_ui": {"ref": "Stage_01/UI"}, "_itemList": [)" +
         itemRefs + R"(], "_endLevelController": )" + endZone +
         R"(}}],)"
         R"("children": [{"template": "ui/stage_ui", "name": "UI"},)"
         R"({"name": "Track", "layer": "Map", "children": [{"name": "Start"})" +
         pieces +
         R"(]},)"
         R"({"template": "prefabs/scenery", "name": "Scenery"},)"
         R"({"name": "Input", "components": [{"type": "InputManager", "fields": {)"
         R"("_stage": {"ref": "Stage_01"}, "_player": {"ref": "Stage_01/Runner"}}}]},)"
         R"({"name": "Heads", "components": [{"type": "HeadsContainer"}]},)"
         R"({"template": "prefabs/runner", "name": "Runner", "overrides": [{"path": "", "type": "PlayerController", "fields": {)"
         R"("_ui": {"ref": "Stage_01/UI"}, "_headsContainer": {"ref": "Stage_01/Heads"},)"
         R"("_bgChangeHelper": {"ref": "Stage_01/Scenery"}}}]})" +
         items + "]}]}";
}

// A copy of the template at `path` named `name` at z `z`, with `overrides`.
std::string Item(const std::string& name, const std::string& path, float z,
                 const std::string& overrides = "[]", float x = 0) {
  return R"(,{"template": ")" + path + R"(", "name": ")" + name + R"(", "position": [)" +
         std::to_string(x) + ", 0, " + std::to_string(z) + R"(], "overrides": )" + overrides + "}";
}

// A gate pair whose left gate, on the runner's lane, is `type` `value`.
std::string Gates(const std::string& name, float z, const char* type, int value) {
  return Item(name, "prefabs/gate_pair", z,
              R"([{"path": "Left", "type": "MultiplyingGate", "fields": {"_gateType": ")" +
                  std::string(type) + R"(", "_scaleUpValue": )" + std::to_string(value) + "}}]",
              2);
}

// `stage` with `enemies` (references to enemy bodies) as its enemy list.
std::string WithEnemies(std::string stage, const std::string& enemies) {
  const std::string key = R"("_itemList": [)";
  return stage.replace(stage.find(key), key.size(), R"("_enemiesList": [)" + enemies + "], " + key);
}

// `stage` with its runner running at `speed` units per second.
std::string WithMoveSpeed(std::string stage, float speed) {
  // The runner's own field list is the last to name the scenery.
  const std::string key = R"("_bgChangeHelper": {"ref": "Stage_01/Scenery"})";
  return stage.replace(stage.rfind(key), key.size(),
                       key + R"(, "_moveSpeed": )" + std::to_string(speed));
}

std::string Ref(const std::string& path) {
  return R"({"ref": "Stage_01/)" + path + R"("})";
}

// A tap on frame 20, once the first head has appeared: the stage starts, and the charge
// it starts is thrown at once.
const char* const kTap =
    "{\"frame\": 20, \"pointer\": \"down\", \"x\": 540, \"y\": 900}\n"
    "{\"frame\": 21, \"pointer\": \"up\", \"x\": 540, \"y\": 900}\n";

// Half a second of charge from frame 20 (a full head of 30), then thrown straight ahead.
const char* const kChargeAndThrow =
    "{\"frame\": 20, \"pointer\": \"down\", \"x\": 540, \"y\": 900}\n"
    "{\"frame\": 55, \"pointer\": \"up\", \"x\": 540, \"y\": 900}\n";

// A stage whose only thing is an enemy of level 10 in the runner's lane at `z`.
std::string EnemyOfTenAt(float z) {
  return WithEnemies(
      StageDocument(
          {{50, 120}},
          Item("Enemy", "prefabs/enemy", z,
               R"([{"path": "Body", "type": "EnemyController", "fields": {"_levelNum": 10,)"
               R"( "_player": {"ref": "Stage_01/Runner"}, "_ui": {"ref": "Stage_01/UI"}}}])"),
          ""),
      Ref("Enemy/Body"));
}

class TrackScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder("track-scenario");
    assets = folder + "/assets";
    // The game's assets, with a stages folder of our own whose first stage is the test's.
    const fs::path real = RUNNER_ASSET_DIR;
    fs::create_directories(assets + "/stages");
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "stages")
        fs::create_directory_symlink(entry.path(), assets + "/" + entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(real / "stages")) {
      if (entry.path().filename() == "stage_01.json") continue;
      const fs::path link = assets + "/stages/" + entry.path().filename().string();
      if (entry.is_directory())
        fs::create_directory_symlink(entry.path(), link);
      else
        fs::create_symlink(entry.path(), link);
    }
    setenv("RUNNER_ASSET_DIR", assets.c_str(), 1);
  }
  void TearDown() override { unsetenv("RUNNER_ASSET_DIR"); }

  // Runs the game scene on `stage` for `frames` frames under `mechanic`; the dump.
  Json Run(const std::string& stage, int frames, const char* mechanic,
           const std::string& script = kTap) {
    WriteText(assets + "/stages/stage_01.json", stage);
    WriteText(folder + "/input.jsonl", script);
    const std::string dump = folder + "/dump.json";
    fs::remove(dump);
    fs::remove_all(folder + "/data");
    const auto result =
        RunRunner("--headless --scene GameScene --frames " + std::to_string(frames) +
                  " --data-dir " + folder + "/data --script " + folder +
                  "/input.jsonl --mechanic " + mechanic + " --dump-state " + dump);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    errors = result.errorOutput;
    dumpText = ReadText(dump);
    return Json::parse(dumpText, nullptr, false);
  }

  std::string folder, assets, errors, dumpText;
};

TEST_F(TrackScenarioTest, HeadBigEnoughRollsAcrossTheBridgeAndLandsOnTheFarSide) {
  const std::string stage = StageDocument(
      {{10, 40}, {100, 100}}, Gates("Gates", 10, "Plus", 50) + Item("Bridge", "prefabs/bridge", 30),
      Ref("Gates/Left") + "," + Ref("Gates/Right") + "," + Ref("Bridge"));
  const Json dump = Run(stage, 640, "B_Base");
  ASSERT_TRUE(dump.is_object()) << dumpText << errors;
  EXPECT_EQ(dump["runner"]["basicLevel"], 60) << "the gate raised the head to 60 of the 50 needed";
  EXPECT_EQ(dump["stageFlow"]["lastFailed"], false) << dumpText;
  const Json& p = dump["runner"]["position"];
  EXPECT_GT(p[2].get<float>(), 51.5f) << "past the landing point at the far side: " << p;
  EXPECT_NEAR(p[1].get<float>(), 0, 0.3f) << "on the road again";
  EXPECT_EQ(dump["runner"]["isMove"], true) << "running again";
}

TEST_F(TrackScenarioTest, SmallerHeadGetsNoBridgeAndTheRunnerFallsAndLoses) {
  const std::string stage =
      StageDocument({{10, 40}, {100, 100}}, Item("Bridge", "prefabs/bridge", 30), Ref("Bridge"));
  // A head of 10 against the 50 needed: the runner is pushed on into the gap and falls.
  const Json falling = Run(stage, 465, "B_Base");
  ASSERT_TRUE(falling.is_object()) << dumpText << errors;
  const Json& p = falling["runner"]["position"];
  EXPECT_LT(p[1].get<float>(), -5) << p;
  EXPECT_GT(p[2].get<float>(), 30) << "in the gap: " << p;
  EXPECT_LT(p[2].get<float>(), 50) << "short of the far side: " << p;
  // Below -20 the stage is lost and built again for a replay.
  const Json replay = Run(stage, 640, "B_Base");
  EXPECT_EQ(replay["stageFlow"]["state"], "In_Game");
  EXPECT_EQ(replay["user"]["stage"], 1) << "not won";
  EXPECT_NEAR(replay["runner"]["position"][2].get<float>(), 0, 0.1f) << "back at the start";
  EXPECT_EQ(replay["runner"]["isMove"], false);
}

// The bodies of the thrown heads in the physics section (the held head is kinematic).
std::vector<Json> ThrownHeadBodies(const Json& dump) {
  std::vector<Json> out;
  for (const Json& body : dump["physics"]["bodies"])
    if (body["name"] == "PlayerHead" && body["kinematic"] == false) out.push_back(body);
  return out;
}

TEST_F(TrackScenarioTest, BarKnocksTheThrownHeadOutToItsSide) {
  struct Case {
    const char* prefab;
    float side;  // sign of the knocked head's sideways speed
  };
  for (const Case& c : {Case{"prefabs/bar_left_up", -1}, Case{"prefabs/bar_right_up", 1}}) {
    SCOPED_TRACE(c.prefab);
    const std::string stage = StageDocument({{50, 120}}, Item("Bar", c.prefab, 12), Ref("Bar"));
    // The tap throws the first head; it reaches the bar within a second.
    const Json dump = Run(stage, 85, "B_Base");
    ASSERT_TRUE(dump.is_object()) << dumpText << errors;
    const std::vector<Json> thrown = ThrownHeadBodies(dump);
    ASSERT_EQ(thrown.size(), 1u) << dumpText;
    EXPECT_GT(thrown[0]["velocity"][0].get<float>() * c.side, 5) << thrown[0];
    EXPECT_GT(thrown[0]["velocity"][1].get<float>(), 0) << "and up: " << thrown[0];
    EXPECT_GT(thrown[0]["position"][0].get<float>() * c.side, 4) << "off the road: " << thrown[0];
    EXPECT_EQ(dump["items"], Json::parse(R"([{"kind": "HeadOutObstacle", "present": true}])"));
    // Out of play, the head is destroyed two seconds later.
    const Json later = Run(stage, 85 + 150, "B_Base");
    EXPECT_TRUE(ThrownHeadBodies(later).empty()) << dumpText;
  }
}

TEST_F(TrackScenarioTest, RunnerCrashingIntoABarOrAStrongerEnemyIsKnockedBackAStepAndGetsPast) {
  // The runner reaches z 12 about 2.5 s after the tap; it crashes, stands for 0.2 s and,
  // still protected, runs through. It must not slide away and crash for ever.
  struct Case {
    const char* name;
    std::string item;
  };
  const Case cases[] = {
      {"bar", Item("Thing", "prefabs/bar_top_up", 12)},
      {"enemy",
       Item(
           "Thing", "prefabs/enemy", 12,
           R"([{"path": "Body", "type": "EnemyController", "fields": {"_levelNum": 90, "_player": {"ref": "Stage_01/Runner"}, "_ui": {"ref": "Stage_01/UI"}}}])")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool enemy = std::string(c.name) == "enemy";
    std::string stage = StageDocument({{50, 120}}, c.item, enemy ? "" : Ref("Thing"));
    if (enemy) stage = WithEnemies(stage, Ref("Thing/Body"));
    const Json crashed = Run(stage, 175, "C_Limit");
    ASSERT_TRUE(crashed.is_object()) << dumpText << errors;
    const float crashZ = crashed["runner"]["position"][2].get<float>();
    EXPECT_LT(crashZ, 12) << "stopped in front of it";
    EXPECT_GT(crashZ, 9) << "knocked back a step, not flung away";
    const Json past = Run(stage, 400, "C_Limit");
    EXPECT_GT(past["runner"]["position"][2].get<float>(), 16) << dumpText;
    EXPECT_EQ(past["runner"]["isMove"], true);
    if (enemy) {
      EXPECT_EQ(past["enemies"][0], Json::parse(R"({"level": 90, "dead": false, "faded": true})"));
    }
  }
}

TEST_F(TrackScenarioTest, ThrownHeadBeatsTheEnemyAheadAndItsDropsAreCollected) {
  const std::string stage = EnemyOfTenAt(14);
  const Json standing = Run(stage, 40, "C_Limit", kChargeAndThrow);
  ASSERT_TRUE(standing.is_object()) << dumpText << errors;
  EXPECT_EQ(standing["enemies"], Json::parse(R"([{"level": 10, "dead": false, "faded": false}])"));
  const Json dump = Run(stage, 330, "C_Limit", kChargeAndThrow);
  EXPECT_EQ(dump["enemies"][0]["dead"], true) << dumpText;
  // The limit of 30, the enemy's 10 as the reward and its 10 again from its drops.
  EXPECT_EQ(dump["runner"]["limitLevel"], 50) << dumpText;
}

TEST_F(TrackScenarioTest, RiddenHeadBeatsTheEnemyItRollsInto) {
  // The body rolls round its head; the enemy ahead is met by the head, whatever side of
  // the ball the body is on at that moment.
  for (const float enemyZ : {12.0f, 13.0f, 14.0f, 15.0f}) {
    SCOPED_TRACE("enemy at z " + std::to_string(enemyZ));
    const Json dump = Run(EnemyOfTenAt(enemyZ), 200, "D_BodyShoot", kChargeAndThrow);
    ASSERT_TRUE(dump.is_object()) << dumpText << errors;
    EXPECT_EQ(dump["enemies"][0]["dead"], true) << dumpText;
  }
}

TEST_F(TrackScenarioTest, HurdleCostsLevelsAndStopsTheRunner) {
  const std::string stage = StageDocument(
      {{50, 120}},
      Gates("Gates", 5, "Plus", 50) +
          Item("Hurdle", "prefabs/hurdle", 15,
               R"([{"path": "", "type": "MinusHurdleObstacle", "fields": {"_levelNum": 30}}])"),
      Ref("Gates/Left") + "," + Ref("Gates/Right") + "," + Ref("Hurdle"));
  // The runner reaches the hurdle about three seconds after the tap.
  const Json dump = Run(stage, 200, "B_Base");
  ASSERT_TRUE(dump.is_object()) << dumpText << errors;
  EXPECT_EQ(dump["runner"]["basicLevel"], 30) << "10 + 50 - 30";
  EXPECT_EQ(dump["runner"]["isMove"], false) << "stopped by the crash";
  EXPECT_LT(dump["runner"]["position"][2].get<float>(), 15) << "knocked back before the hurdle";
  EXPECT_EQ(dump["items"][2], Json::parse(R"({"kind": "MinusHurdleObstacle", "present": true})"));
  EXPECT_EQ(dump["items"][0]["present"], false) << "the gates are gone";
  EXPECT_EQ(dump["items"][1]["present"], false);
}

TEST_F(TrackScenarioTest, FinishLinePullsTheRunnerOnAndTheSuccessPanelComesAboutThreeSecondsLater) {
  // The runner reaches the line about 2 s after the tap on frame 20; after a beaten
  // finish enemy (60 units/s, 1.2 units a physics step) it must not run through it.
  for (const float speed : {5.0f, 60.0f}) {
    SCOPED_TRACE("move speed " + std::to_string(speed));
    const std::string stage = WithMoveSpeed(
        StageDocument({{50, 120}}, Item("Finish", "prefabs/finish_line", 10), Ref("Finish")),
        speed);
    const Json pulled = Run(stage, 215, "C_Limit");
    ASSERT_TRUE(pulled.is_object()) << dumpText << errors;
    const Json& p = pulled["runner"]["position"];
    EXPECT_NEAR(p[0].get<float>(), 0, 0.1f);
    EXPECT_NEAR(p[2].get<float>(), 12, 0.2f) << "on the finish point";
    EXPECT_EQ(pulled["runner"]["isFinish"], true);
    if (speed == 5.0f) {
      EXPECT_EQ(pulled["stageUI"]["succeedPanel"], false);
    }
    const Json shown = Run(stage, 215 + 180, "C_Limit");
    EXPECT_EQ(shown["stageUI"]["succeedPanel"], true) << dumpText;
  }
}

TEST_F(TrackScenarioTest, HeadOfFiftyBreaksTheTenAndTwentyBlocksAndStopsAtThirty) {
  const std::string blocks =
      R"([{"path": "Blocks/Block1", "type": "EndLevelBlock", "fields": {"_levelNum": 10, "_textLevel": 10}},)"
      R"( {"path": "Blocks/Block2", "type": "EndLevelBlock", "fields": {"_levelNum": 20, "_textLevel": 20}},)"
      R"( {"path": "Blocks/Block3", "type": "EndLevelBlock", "fields": {"_levelNum": 30, "_textLevel": 30}}])";
  // Also at the speed a beaten finish enemy gives the runner (60 units/s), which reaches
  // the zone far from where its head was made.
  struct Case {
    float moveSpeed, zoneZ;
    int frames;
  };
  for (const Case& c : {Case{5, 15, 495}, Case{60, 150, 495}}) {
    SCOPED_TRACE("move speed " + std::to_string(c.moveSpeed));
    const std::string stage =
        WithMoveSpeed(StageDocument({{100, 240}},
                                    Gates("Gates", 5, "Plus", 40) +
                                        Item("EndZone", "prefabs/end_zone", c.zoneZ, blocks),
                                    Ref("Gates/Left") + "," + Ref("Gates/Right"), Ref("EndZone")),
                      c.moveSpeed);
    const Json dump = Run(stage, c.frames, "B_Base");
    ASSERT_TRUE(dump.is_object()) << dumpText << errors;
    ASSERT_GE(dump["endBlocks"].size(), 3u) << dumpText;
    EXPECT_EQ(dump["endBlocks"][0], Json::parse(R"({"level": 10, "broken": true})"));
    EXPECT_EQ(dump["endBlocks"][1], Json::parse(R"({"level": 20, "broken": true})"));
    EXPECT_EQ(dump["endBlocks"][2], Json::parse(R"({"level": 30, "broken": false})"));
    EXPECT_EQ(dump["head"]["totalLevel"], 20) << dumpText;
  }
}

}  // namespace
