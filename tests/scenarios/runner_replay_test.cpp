// Recording a run's input and replaying it; the starting stage and the run that ends at
// a stage.

#include <gmock/gmock.h>

#include <filesystem>

#include "engine/core/json.h"
#include "tests/support/display.h"
#include "tests/support/plain_save_codec.h"
#include "tests/support/process.h"

namespace {

using ::testing::HasSubstr;
using Json = Engine::Json;
using Testing::FreshFolder;
using Testing::ReadText;
using Testing::RunRunner;
using Testing::WriteText;

// Runs the runner as a separate process with scripted key, touch and pointer events, then judges
// it by its exit code, error output, state dump, recording and save file. The fixture's Run gives
// each call a fresh data folder and leaves the outcome in result and data, so a test has to read
// both before it calls Run again. Script writes the input files that Run's arguments name. Tests
// that need a prepared save file, a window or a failing option call RunRunner directly.
constexpr const char* kSaveFile = "VQBzAGUAcgBEAGEAdABhAA==";

// The search resumes one character after each hit, so overlapping occurrences count as well: "aa"
// is found twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class RunnerReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = FreshFolder("runner-replay"); }
  // A headless run of the game scene on a fresh data folder; the dump's text.
  std::string Run(const std::string& arguments, int expectedExit = 0) {
    data = FreshFolder("runner-replay-data");
    const std::string dump = folder + "/dump.json";
    // The dump path is the same for each run of a test, so an old dump left here could pass for
    // the new run's.
    std::filesystem::remove(dump);
    result = RunRunner("--headless --scene GameScene --data-dir " + data + " --dump-state " + dump +
                       " " + arguments);
    // A non-fatal check, because googletest's ASSERT macros need a function that returns void; the
    // caller still gets whatever text the dump holds.
    EXPECT_EQ(result.exitCode, expectedExit) << arguments << "\n" << result.errorOutput;
    return ReadText(dump);
  }
  std::string Script(const std::string& text) {
    // The counter rises before use, so a test's scripts get separate files, input1.jsonl first,
    // and an earlier one stays valid.
    const std::string file = folder + "/input" + std::to_string(++scripts) + ".jsonl";
    WriteText(file, text);
    return file;
  }
  // The last argument turns exceptions off: text that is not JSON gives a discarded value instead
  // of a throw.
  static Json Parse(const std::string& text) { return Json::parse(text, nullptr, false); }

  std::string folder, data;
  Testing::ProcessResult result;
  int scripts = 0;
};

// Touches, a drag with positions that are not round, wins by the developer key, lines
// out of frame order, and one event after the run's last frame.
const char* const kPlay =
    "{\"frame\": 30, \"key\": \"4\"}\n"
    "{\"frame\": 2, \"touches\": 1}\n"
    "{\"frame\": 2, \"pointer\": \"down\", \"x\": 270.3, \"y\": 300.7}\n"
    "{\"frame\": 9, \"pointer\": \"move\", \"x\": 301.15, \"y\": 299.9}\n"
    "{\"frame\": 20, \"pointer\": \"up\", \"x\": 302, \"y\": 300}\n"
    "{\"frame\": 20, \"touches\": 0}\n"
    "{\"frame\": 45, \"key\": \"4\"}\n"
    "{\"frame\": 45, \"key\": \"Space\"}\n"
    "{\"frame\": 500, \"key\": \"4\"}\n";

TEST_F(RunnerReplayTest, ARecordedRunReplaysToTheSameDumpAndRecordsTheSameAgain) {
  const std::string first = folder + "/first.jsonl", second = folder + "/second.jsonl";
  const std::string played =
      Run("--frames 90 --seed 7 --script " + Script(kPlay) + " --record " + first);
  ASSERT_FALSE(played.empty());
  // Play starts at stage 1 and key 4 wins at frames 30 and 45, which makes 3; the win at frame 500
  // lies beyond the 90 frames.
  EXPECT_EQ(Parse(played)["user"]["stage"], 3) << "the two wins were played";

  const std::string recording = ReadText(first);
  EXPECT_THAT(recording, HasSubstr("{\"frame\":2,\"pointer\":\"down\",\"x\":270.3,\"y\":300.7}\n"));
  EXPECT_THAT(recording, HasSubstr("{\"frame\":45,\"key\":\"Space\"}"));
  EXPECT_THAT(recording, ::testing::Not(HasSubstr("\"frame\":500"))) << "never reached";
  // The script has nine events and the one at frame 500 is not reached, which leaves eight lines.
  EXPECT_EQ(std::count(recording.begin(), recording.end(), '\n'), 8) << recording;

  // The old content of the second file is replaced whole.
  WriteText(second, std::string(4096, 'x'));
  // Seed and frame count stay the same and only the script differs, so an equal dump shows that
  // the recording holds the input the run depended on.
  const std::string replayed =
      Run("--frames 90 --seed 7 --script " + first + " --record " + second);
  EXPECT_EQ(replayed, played);
  EXPECT_EQ(ReadText(second), recording);
}

TEST_F(RunnerReplayTest, WithoutInputTheRecordingIsEmptyAndStillWritten) {
  const std::string file = folder + "/none.jsonl";
  Run("--frames 5 --record " + file);
  // Existence is checked apart from the content, since an empty text alone does not show that a
  // file was written.
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadText(file), "");
}

TEST_F(RunnerReplayTest, UntilStageEndsAtTheStageOrExitsThreeWhenALimitComesFirst) {
  const std::string wins = Script(
      "{\"frame\": 10, \"key\": \"4\"}\n"
      "{\"frame\": 20, \"key\": \"4\"}\n"
      "{\"frame\": 30, \"key\": \"4\"}\n");
  // Frames count from 0 and frame is how many were run. With --frames 20 the last one is frame 19,
  // so the win at frame 20 is missed: stage 2, exit code 3. With --frames 21 it is played and the
  // target is met. One second is 60 frames. Without --until-stage, reaching the frame limit is a
  // normal end with exit code 0.
  struct Case {
    std::string arguments;
    int exitCode, stage, frame;
    std::string reason;
  } cases[] = {
      // The second win (frame 20) saves stage 3; the run ends before frame 21.
      {"--until-stage 3 --frames 200", 0, 3, 21, "--until-stage"},
      {"--until-stage 3", 0, 3, 21, "--until-stage"},
      {"--until-stage 3 --seconds 30", 0, 3, 21, "--until-stage"},
      // A win in the last allowed frame still counts.
      {"--until-stage 3 --frames 21", 0, 3, 21, "--until-stage"},
      {"--until-stage 3 --frames 20", 3, 2, 20, "--frames"},
      {"--until-stage 5 --frames 100", 3, 4, 100, "--frames"},
      {"--until-stage 5 --seconds 1", 3, 4, 60, "--seconds"},
      {"--frames 25", 0, 3, 25, "--frames"},
      // Started at 3, the first win reaches 4.
      {"--stage 3 --until-stage 4 --frames 100", 0, 4, 11, "--until-stage"},
      // Already there: nothing is played.
      {"--stage 6 --until-stage 4 --frames 100", 0, 6, 0, "--until-stage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Json dump = Parse(Run(c.arguments + " --script " + wins, c.exitCode));
    EXPECT_EQ(dump["user"]["stage"], c.stage);
    EXPECT_EQ(dump["frame"], c.frame);
    // One reason, on a line of its own among the log's echo.
    EXPECT_THAT("\n" + result.errorOutput, HasSubstr("\nrunner: " + c.reason));
    // The substring check would accept further reasons after the first; the count rules them out.
    EXPECT_EQ(CountOf(result.errorOutput, "runner: "), 1) << result.errorOutput;
  }
}

TEST_F(RunnerReplayTest, StageOptionStartsThereAndSavesIt) {
  const Json dump = Parse(Run("--stage 3 --frames 5"));
  EXPECT_EQ(dump["user"]["stage"], 3);
  // The index counts from 0 and the stage number from 1, so stage 3 is index 2.
  EXPECT_EQ(dump["stageFlow"]["stageIndex"], 2);
  EXPECT_EQ(dump["stageFlow"]["stageObject"], "Stage_03");
  const Json record =
      Json::parse(Testing::DecodeSaveText(ReadText(data + "/" + kSaveFile)), nullptr, false);
  EXPECT_EQ(record["stage"], 3);

  // A saved record is overridden, and the rest of it kept.
  const std::string kept = FreshFolder("runner-replay-kept");
  WriteText(kept + "/" + kSaveFile, Testing::EncodeSaveText("{\"stage\":7,\"coin\":55}"));
  // Run would swap in a fresh data folder and miss the prepared record, so the runner is started
  // directly.
  ASSERT_EQ(
      RunRunner("--headless --scene GameScene --frames 3 --stage 2 --data-dir " + kept).exitCode,
      0);
  const Json after =
      Json::parse(Testing::DecodeSaveText(ReadText(kept + "/" + kSaveFile)), nullptr, false);
  EXPECT_EQ(after["stage"], 2);
  EXPECT_EQ(after["coin"], 55);
}

TEST_F(RunnerReplayTest, BadValuesExitWithTwoAndNameTheOption) {
  // The values cover zero, a negative, a word, a fraction, a number beyond 32 bits and a path
  // whose folder does not exist. Looking for "--stage" cannot match "--until-stage", which has a
  // single dash before "stage".
  struct Case {
    std::string arguments, named;
  } cases[] = {
      {"--stage 0", "--stage"},
      {"--stage -2", "--stage"},
      {"--stage two", "--stage"},
      {"--stage 1.5", "--stage"},
      {"--stage 99999999999", "--stage"},
      {"--until-stage 0", "--until-stage"},
      {"--until-stage x", "--until-stage"},
      {"--record /no/such/folder/r.jsonl", "--record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto r = RunRunner("--headless --frames 2 --data-dir " + FreshFolder("runner-bad") + " " +
                             c.arguments);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.errorOutput, HasSubstr(c.named));
  }
}

TEST_F(RunnerReplayTest, AWindowedRunPlaysAScriptAndRecordsIt) {
  RUNNER_NEEDS_DISPLAY();
  const std::string recording = folder + "/window.jsonl";
  // Started directly because Run adds --headless to each command line.
  const auto r = RunRunner("--scene GameScene --frames 40 --audio null --data-dir " +
                           FreshFolder("runner-replay-window") + " --dump-state " + folder +
                           "/w.json --record " + recording + " --script " +
                           Script("{\"frame\": 10, \"key\": \"4\"}\n"
                                  "{\"frame\": 12, \"pointer\": \"down\", \"x\": 5, \"y\": 5}\n"));
  ASSERT_EQ(r.exitCode, 0) << r.errorOutput;
  EXPECT_EQ(Parse(ReadText(folder + "/w.json"))["user"]["stage"], 2);
  // The whole file is compared, so event order, field order and number format count too: the
  // script's 5 comes back as 5.0.
  EXPECT_EQ(
      ReadText(recording),
      "{\"frame\":10,\"key\":\"4\"}\n{\"frame\":12,\"pointer\":\"down\",\"x\":5.0,\"y\":5.0}\n");
}

}  // namespace
