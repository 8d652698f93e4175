// The player's progress under sudden death: the built-in player plays on while the
// process is killed at random moments. After every kill the save file still decodes to a
// whole record, no damaged copy was ever made, and the stage never goes backward.
// RUNNER_KILL_ROUNDS sets the number of kills (`make soak` asks for a thousand).

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/json.h"
#include "tests/support/plain_save_codec.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kPlayerData = "VQBzAGUAcgBEAGEAdABhAA==";

int Rounds() {
  const char* text = std::getenv("RUNNER_KILL_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 24;
}

// Starts the runner playing from the folder's saved stage on; its output goes nowhere.
pid_t StartPlaying(const std::string& folder, int seed) {
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string seedText = std::to_string(seed);
    ::freopen("/dev/null", "w", stderr);
    ::execl(RUNNER_BINARY, RUNNER_BINARY, "--headless", "--autoplay", "--until-stage", "100000",
            "--seed", seedText.c_str(), "--data-dir", folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

TEST(RunnerKillTest, KillsAtRandomMomentsNeverLoseOrDamageProgress) {
  const std::string folder = Testing::FreshFolder("runner-kill");
  const fs::path saveFile = fs::path(folder) / kPlayerData;
  std::mt19937 random(20260307);
  // Mostly within a stage's play, now and then long enough to win one or two.
  std::uniform_int_distribution<int> lifeMillis(20, 2500);
  int highest = 0, wins = 0;
  const int rounds = Rounds();
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    const pid_t child = StartPlaying(folder, round);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(lifeMillis(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the run ended by itself: " << status;

    if (!fs::exists(saveFile)) {
      ASSERT_EQ(highest, 0) << "the save file went away";
      continue;  // killed before the first record was written
    }
    const std::string text = Testing::DecodeSaveText(Testing::ReadText(saveFile.string()));
    const auto record = Engine::Json::parse(text, nullptr, false);
    ASSERT_TRUE(record.is_object() && record.size() == 26u) << text;
    ASSERT_TRUE(record["stage"].is_number_integer());
    const int stage = record["stage"].get<int>();
    ASSERT_GE(stage, std::max(highest, 1)) << "the stage went backward";
    wins += stage - std::max(highest, 1);
    highest = stage;
    for (const auto& entry : fs::directory_iterator(folder))
      ASSERT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
          << entry.path();
  }
  RecordProperty("stagesWon", wins);
  RecordProperty("kills", rounds);
}

}  // namespace
