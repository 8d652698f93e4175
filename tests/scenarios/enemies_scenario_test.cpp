// The game scene's first stage with its enemies: set up by the stage, standing, and
// knocked down by a thrown head in a whole headless run.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/process.h"

namespace {

using Json = nlohmann::json;

Json RunStageOne(const std::string& name, int frames, const std::string& script) {
  const std::string folder = Testing::FreshFolder(name);
  Testing::WriteText(folder + "/input.jsonl", script);
  const auto result =
      Testing::RunRunner("--headless --scene GameScene --mechanic C_Limit --frames " +
                         std::to_string(frames) + " --data-dir " + folder + "/data --script " +
                         folder + "/input.jsonl --dump-state " + folder + "/dump.json");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  return Json::parse(Testing::ReadText(folder + "/dump.json"), nullptr, false);
}

TEST(EnemiesScenarioTest, StageOnesEnemiesStandWithTheirLevels) {
  const Json dump = RunStageOne("enemies-stand", 30, "");
  ASSERT_TRUE(dump.contains("enemies")) << dump.dump();
  ASSERT_EQ(dump["enemies"].size(), 3u);
  int level = 0;
  for (const Json& enemy : dump["enemies"]) {
    EXPECT_GT(enemy["level"].get<int>(), level) << "stronger further along";
    level = enemy["level"].get<int>();
    EXPECT_FALSE(enemy["dead"].get<bool>());
    EXPECT_FALSE(enemy["faded"].get<bool>());
  }
}

TEST(EnemiesScenarioTest, ThrownHeadKnocksTheFirstEnemyDownAndItsDropsAreCollected) {
  // Hold and release every second: the runner runs and throws straight ahead, where the
  // first enemy stands.
  std::string script;
  for (int k = 0; k < 5; ++k) {
    const int frame = 10 + k * 60;
    script += "{\"frame\": " + std::to_string(frame) +
              ", \"pointer\": \"down\", \"x\": 540, \"y\": 600}\n{\"frame\": " +
              std::to_string(frame + 45) + ", \"pointer\": \"up\", \"x\": 540, \"y\": 600}\n";
  }
  const Json dump = RunStageOne("enemies-beat", 330, script);
  ASSERT_TRUE(dump.contains("enemies")) << dump.dump();
  EXPECT_TRUE(dump["enemies"][0]["dead"].get<bool>());
  // The limit of 30, the enemy's 10 as the reward and its 10 again from its drops.
  EXPECT_EQ(dump["runner"]["limitLevel"], 50);
}

}  // namespace
