// Whole runs of the built-in player: the same run twice gives the same state, and the
// stage validation prints one row per stage and mechanic type.

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/json.h"
#include "tests/support/process.h"

namespace {

using Testing::FreshFolder;
using ::testing::HasSubstr;
using Testing::ReadText;
using Testing::RunRunner;

TEST(RunnerAutoplayTest, TheSameAutoplayedRunEndsAlikeEveryTime) {
  const std::string folder = FreshFolder("runner-autoplay");
  std::string dumps[3], recordings[3];
  int exits[3];
  for (int i = 0; i < 3; ++i) {
    const std::string run = folder + "/run" + std::to_string(i);
    const auto result = RunRunner(
        "--headless --autoplay --scene GameScene --until-stage 2 "
        "--frames 600 --seed 7 --data-dir " +
        FreshFolder("runner-autoplay-data") + " --dump-state " + run + ".json --record " + run +
        ".jsonl");
    exits[i] = result.exitCode;
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 3) << result.errorOutput;
    dumps[i] = ReadText(run + ".json");
    recordings[i] = ReadText(run + ".jsonl");
  }
  ASSERT_FALSE(dumps[0].empty());
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(exits[i], exits[0]);
    EXPECT_EQ(dumps[i], dumps[0]);
    EXPECT_EQ(recordings[i], recordings[0]);
  }
  // Its recording replays as a script to the same state.
  const auto replay = RunRunner(
      "--headless --scene GameScene --until-stage 2 --frames 600 --seed 7 "
      "--data-dir " +
      FreshFolder("runner-autoplay-data") + " --script " + folder + "/run0.jsonl --dump-state " +
      folder + "/replay.json");
  EXPECT_EQ(replay.exitCode, exits[0]) << replay.errorOutput;
  auto replayed = Engine::Json::parse(ReadText(folder + "/replay.json"), nullptr, false);
  auto played = Engine::Json::parse(dumps[0]);
  ASSERT_TRUE(replayed.is_object());
  played.erase("autoplay");
  EXPECT_EQ(replayed.dump(), played.dump());
  const auto dump = Engine::Json::parse(dumps[0]);
  // The player charged its heads: one of them beat an enemy. (The held head's level at
  // the last frame depends on where in a throw the run stops.)
  EXPECT_GT(dump["autoplay"]["stage"]["enemiesBeaten"].get<int>(), 0) << dumps[0];
  EXPECT_GT(dump["autoplay"]["stageCount"].get<int>(), 0);
  // The player touched the screen: its input went through Input like a finger's.
  EXPECT_THAT(recordings[0], HasSubstr("\"pointer\":\"down\""));
}

TEST(RunnerAutoplayTest, WinsTheBridgeStagesInTheTypeTheyAreMadeFor) {
  // Stages 3 and 5 each have a bridge that only a head charged to the limit crosses,
  // and stage 5's limit only gets there by throwing through a gate at an enemy.
  for (const char* stage : {"3", "5"}) {
    const std::string folder = FreshFolder("runner-autoplay-bridge");
    const auto result = RunRunner(
        "--headless --autoplay --scene GameScene --mechanic C_Limit --stage " + std::string(stage) +
        " --until-stage " + std::to_string(std::stoi(stage) + 1) + " --seconds 60 --data-dir " +
        folder + "/data --dump-state " + folder + "/dump.json");
    EXPECT_EQ(result.exitCode, 0) << "stage " << stage << ": " << result.errorOutput;
    const auto dump = Engine::Json::parse(ReadText(folder + "/dump.json"), nullptr, false);
    ASSERT_TRUE(dump.is_object()) << "stage " << stage;
    EXPECT_EQ(dump["autoplay"]["losses"], 0) << "stage " << stage << " was lost on the way";
    // The won stage's record: the one played, or the one before once the next is built.
    const auto& autoplay = dump["autoplay"];
    const auto& record =
        autoplay["stage"].is_object() && autoplay["stage"]["number"] == std::stoi(stage)
            ? autoplay["stage"]
            : autoplay["lastStage"];
    ASSERT_TRUE(record.is_object()) << dump.dump();
    EXPECT_EQ(record["number"], std::stoi(stage));
    EXPECT_GT(record["enemiesBeaten"].get<int>(), 0) << "stage " << stage;
  }
}

TEST(RunnerAutoplayTest, AWonStagePaysItsCoinsOnceAndSavesThem) {
  // Three coins per enemy beaten and two per end block broken, added to the player's
  // coins when the success panel opens, and in the save file when the game starts again.
  const std::string folder = FreshFolder("runner-autoplay-coins");
  const auto won = RunRunner(
      "--headless --autoplay --scene GameScene --mechanic B_Base --stage 1 --until-stage 2 "
      "--seconds 60 --data-dir " + folder + "/data --dump-state " + folder + "/won.json");
  ASSERT_EQ(won.exitCode, 0) << won.errorOutput;
  const auto dump = Engine::Json::parse(ReadText(folder + "/won.json"), nullptr, false);
  ASSERT_TRUE(dump.is_object());
  const auto& autoplay = dump["autoplay"];
  const auto& record = autoplay["stage"].is_object() && autoplay["stage"]["number"] == 1
                           ? autoplay["stage"]
                           : autoplay["lastStage"];
  ASSERT_TRUE(record.is_object()) << dump.dump();
  const int beaten = record["enemiesBeaten"].get<int>();
  const int broken = record["blocksBroken"].get<int>();
  EXPECT_GT(beaten, 0);
  EXPECT_GT(broken, 0) << "the stage was won without breaking a block";
  EXPECT_EQ(dump["user"]["coin"], 3 * beaten + 2 * broken);
  const auto again = RunRunner("--headless --scene GameScene --frames 2 --data-dir " + folder +
                               "/data --dump-state " + folder + "/again.json");
  ASSERT_EQ(again.exitCode, 0) << again.errorOutput;
  EXPECT_EQ(Engine::Json::parse(ReadText(folder + "/again.json"))["user"]["coin"],
            dump["user"]["coin"]);
}

TEST(RunnerAutoplayTest, AutoplayAndAScriptCannotBothFeedTheInput) {
  const std::string folder = FreshFolder("runner-autoplay-script");
  Testing::WriteText(folder + "/s.jsonl", "");
  const auto result = RunRunner("--headless --autoplay --script " + folder + "/s.jsonl");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.errorOutput, HasSubstr("--autoplay"));
}

TEST(RunnerAutoplayTest, ValidateStagesPrintsOneRowPerStageAndType) {
  const std::string folder = FreshFolder("runner-validate");
  const auto result =
      RunRunner("--validate-stages --seconds 1 --seed 3 > " + folder + "/table.txt");
  std::istringstream table(ReadText(folder + "/table.txt"));
  std::string line;
  ASSERT_TRUE(std::getline(table, line));
  EXPECT_THAT(line, HasSubstr("stage"));
  EXPECT_THAT(line, HasSubstr("enemiesBeaten"));
  EXPECT_THAT(line, HasSubstr("losses"));
  std::map<int, std::set<std::string>> types;
  bool madeForLost = false;
  int rows = 0;
  while (std::getline(table, line)) {
    std::istringstream row(line);
    int stage = 0;
    std::string type, outcome, made, seconds, headLevel, beaten;
    row >> stage >> type >> outcome;
    // The "made" column is empty for the types a stage is not made for.
    row >> made;
    if (made != "yes")
      seconds = made, made.clear();
    else
      row >> seconds;
    row >> headLevel >> beaten;
    ++rows;
    // Enemies beaten of the stage's enemies, as "2/3".
    int beatenCount = -1, enemyCount = -1;
    char slash = 0;
    std::istringstream(beaten) >> beatenCount >> slash >> enemyCount;
    EXPECT_EQ(slash, '/') << line;
    EXPECT_GT(enemyCount, 0) << line;
    EXPECT_GE(beatenCount, 0) << line;
    EXPECT_LE(beatenCount, enemyCount) << line;
    EXPECT_TRUE(outcome == "won" || outcome == "lost") << line;
    EXPECT_TRUE(types[stage].insert(type).second) << "a second row for " << line;
    if (made == "yes" && outcome != "won") madeForLost = true;
  }
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.begin()->first, 1);
  EXPECT_EQ(types.rbegin()->first, static_cast<int>(types.size()));
  for (const auto& [stage, names] : types)
    EXPECT_EQ(names, (std::set<std::string>{"A_Speed", "B_Base", "C_Limit", "D_BodyShoot"}))
        << "stage " << stage;
  EXPECT_EQ(rows, static_cast<int>(types.size()) * 4);
  EXPECT_EQ(result.exitCode, madeForLost ? 1 : 0) << result.errorOutput;
  EXPECT_THAT(result.errorOutput, HasSubstr("validate-stages: [1/"));
  // A failed validation keeps its runs for a look; this one's are not needed.
  const std::string kept = "runs kept in ";
  if (const auto at = result.errorOutput.find(kept); at != std::string::npos) {
    const auto end = result.errorOutput.find('\n', at);
    std::filesystem::remove_all(
        result.errorOutput.substr(at + kept.size(), end - at - kept.size()));
  }
}

}  // namespace
