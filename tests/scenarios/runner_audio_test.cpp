// The runner's sound output: a headless run records its mix frame for frame.

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/sound_files.h"

namespace {

// Sends a headless run's sound to a wave file and judges the run by its exit code and the file
// read back. The recording's length must follow from the frame count alone, and an output path in
// a folder that does not exist must end the run with an error.
TEST(RunnerAudioTest, AWaveOutputRecordsExactlyTheRunsDuration) {
  const std::string folder = Testing::FreshFolder("runner-audio");
  const auto result = Testing::RunRunner("--headless --frames 45 --data-dir " + folder +
                                         " --audio wave:" + folder + "/mix.wav");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const auto recording = Testing::ReadRecording(folder + "/mix.wav");
  ASSERT_TRUE(recording.has_value());
  EXPECT_EQ(recording->channels, 2);
  EXPECT_EQ(recording->rate, 48000);
  // 48000 samples a second over 60 frames a second is 800 per frame, so 36000 here.
  EXPECT_EQ(recording->Frames(), 45 * 800);  // 45 frames of 1/60 s
}

TEST(RunnerAudioTest, AWaveFileThatCannotBeCreatedFailsTheRun) {
  const std::string folder = Testing::FreshFolder("runner-audio-bad");
  const auto result = Testing::RunRunner("--headless --frames 5 --data-dir " + folder +
                                         " --audio wave:" + folder + "/no/such/dir/mix.wav");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.errorOutput.find("--audio"), std::string::npos) << result.errorOutput;
}

}  // namespace
