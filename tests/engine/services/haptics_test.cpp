/*
 * Checks that a pulse goes to whichever service is current and that a recorder keeps it both in
 * memory and in its file. Clearing the current service must stop the recording without touching
 * what was already recorded.
 */
#include "engine/services/haptics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace {

class HapticsTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    // A failed ASSERT leaves the test body early, so the pointer to its local recorder is cleared
    // here as well.
    Engine::Haptics::SetCurrent(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(HapticsTest, PulsesGoToTheCurrentServiceAndARecorderWritesThemAsJsonLines) {
  Engine::Haptics::Play(Engine::HapticType::Heavy);  // the no-op: nothing to see, no fault
  const std::filesystem::path file =
      std::filesystem::path(Testing::FreshFolder("haptics")) / "pulses.jsonl";
  Engine::HapticsRecorder recorder(file);
  Engine::Haptics::SetCurrent(&recorder);
  Frames(3);
  Engine::Haptics::Play(Engine::HapticType::Light);
  Engine::Haptics::Play(Engine::HapticType::Success);
  ASSERT_EQ(recorder.Count(), 2);
  // Three frames of 1/60 s make 0.05 s, printed with four decimals.
  EXPECT_EQ(recorder.Lines()[0], R"({"frame": 3, "time": 0.0500, "type": "Light"})");
  std::ifstream in(file);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, recorder.Lines()[0]);
  EXPECT_EQ(second, R"({"frame": 3, "time": 0.0500, "type": "Success"})");
  Engine::Haptics::SetCurrent(nullptr);
  Engine::Haptics::Play(Engine::HapticType::Light);
  EXPECT_EQ(recorder.Count(), 2);
}

}  // namespace
