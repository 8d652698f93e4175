// The frame-rate monitor through real frames whose lengths the test chooses.

#include "framework/util/frame_helper.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "engine/render/gui.h"
#include "engine/render/screen.h"
#include "tests/support/engine_fixture.h"

namespace Quillfen::Util {
namespace {

// FrameHelper, GUI and Screen are used through static calls, so their state is reset on both sides
// of each test to keep one test's frames and settings out of the next.
class FrameHelperTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FrameHelper::Reset();
    Engine::GUI::Reset();
    Engine::Screen::Reset();
  }
  void TearDown() override {
    FrameHelper::Reset();
    Engine::GUI::Reset();
    Engine::Screen::Reset();
    EngineTest::TearDown();
  }
  // Turns a rate into a frame length: 60 becomes 1 / 60 of a second.
  static void FramesAt(float fps, int count) { Frames(count, 1.0 / fps); }
};

TEST_F(FrameHelperTest, TheAverageIsValidOnceTheWindowIsFullAndWarmUpLeavesTheExtremes) {
  FrameHelper::Init(true, 10);
  FramesAt(60, 9);
  EXPECT_FALSE(FrameHelper::ValidAvgFPS());
  EXPECT_NEAR(FrameHelper::MinFPS(), 60, 1e-3);
  FramesAt(60, 1);
  EXPECT_TRUE(FrameHelper::ValidAvgFPS());
  // Filling the window puts the extremes back to their starting values, 300 and 0, so the warm-up
  // frames are forgotten.
  EXPECT_EQ(FrameHelper::MinFPS(), 300);
  EXPECT_EQ(FrameHelper::MaxFPS(), 0);
  EXPECT_NEAR(FrameHelper::AvgFPS(), 60, 1e-3);
  FramesAt(30, 1);
  // Both extremes take the frame's own rate of 30, not the new average of (9 * 60 + 30) / 10 = 57.
  EXPECT_NEAR(FrameHelper::MinFPS(), 30, 1e-3);
  EXPECT_NEAR(FrameHelper::MaxFPS(), 30, 1e-3);
  EXPECT_NEAR(FrameHelper::FPS(), 30, 1e-3);
}

TEST_F(FrameHelperTest, TheChangeEventFiresWhenTheAverageMovesByAWholeFrame) {
  std::vector<float> heard;
  FrameHelper::Init(true, 10);
  const int id = FrameHelper::AddOnChangeFrameListener([&](float avg) { heard.push_back(avg); });
  FramesAt(60, 40);
  EXPECT_TRUE(heard.empty());
  // The average is compared with a reference value that moves when the event fires. 59.4 is 0.6
  // below 60 and stays silent, 58.8 is 1.2 below and fires, and 58.2 is just 0.6 below 58.8.
  FramesAt(54, 3);  // averages 59.4, 58.8, 58.2
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0], 58.8f, 1e-3);
  FrameHelper::RemoveOnChangeFrameListener(id);
  // The average still falls from 58.2 to 54, which would be heard if the listener were still
  // there.
  FramesAt(54, 10);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_NEAR(FrameHelper::AvgFPS(), 54, 1e-3);
}

TEST_F(FrameHelperTest, AZeroFrameTimeIsSkippedAndTheAverageDoesNotDrift) {
  FrameHelper::Init(true, 4);
  FramesAt(60, 5);
  // A rate of 1 / 0 would be infinite and spoil the average, so the frame is skipped and the last
  // rate stays at 60.
  Frames(1, 0);
  EXPECT_TRUE(std::isfinite(FrameHelper::AvgFPS()));
  EXPECT_NEAR(FrameHelper::FPS(), 60, 1e-3);
  // A long run of uneven frames, then an even window: the average is that window's.
  for (int i = 0; i < 5000; ++i) FramesAt(i % 2 ? 37.3f : 91.7f, 1);
  // Four frames replace the whole window, so any rounding error left in a running total would show
  // up here.
  FramesAt(50, 4);
  EXPECT_NEAR(FrameHelper::AvgFPS(), 50, 1e-4);
}

TEST_F(FrameHelperTest, ALaterInitThatTurnsAveragingOnBuildsTheBuffer) {
  FrameHelper::Init();
  FramesAt(60, 3);
  EXPECT_FALSE(FrameHelper::ValidAvgFPS());
  FrameHelper::Init(true, 5);
  FramesAt(60, 5);
  EXPECT_TRUE(FrameHelper::ValidAvgFPS());
  EXPECT_NEAR(FrameHelper::AvgFPS(), 60, 1e-3);
}

TEST_F(FrameHelperTest, LabelsSitBelowTheTopInsetWithTheirColours) {
  FrameHelper::Init(true, 10);
  FrameHelper::SetVisible(true);
  // A notch of 80 pixels at the top of a 1080 x 1920 screen.
  Engine::Screen::SetSafeArea({0, 0, 1080, 1840});
  // Ten frames fill the window and reset the extremes; the two after that give MIN and MAX real
  // values to show.
  FramesAt(60, 12);
  const auto labels = Engine::GUI::RunCallbacks();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, "60 FPS (AVG)");
  EXPECT_EQ(labels[1].text, "60 FPS (MIN)");
  EXPECT_EQ(labels[2].text, "60 FPS (MAX)");
  // The inset of 1920 - 1840 = 80 plus a margin of 15. The next label sits 0.0225 * 1920 = 43.2
  // lower.
  EXPECT_FLOAT_EQ(labels[0].position.y, 95);
  EXPECT_FLOAT_EQ(labels[1].position.y, 95 + 0.0225f * 1920);
  EXPECT_FLOAT_EQ(labels[0].position.x, 15);
  EXPECT_FLOAT_EQ(labels[0].position.width, 108);
  EXPECT_EQ(labels[0].style.fontSize, 30);
  EXPECT_EQ(labels[1].style.textColor, Engine::Color(1, 0, 0, 1));
  EXPECT_EQ(labels[2].style.textColor, Engine::Color(0, 1, 0, 1));

  FrameHelper::SetVisible(false);
  EXPECT_TRUE(Engine::GUI::RunCallbacks().empty());
}

TEST_F(FrameHelperTest, WithoutAveragingTheFirstLabelIsTheLastFrameInBlack) {
  FrameHelper::Init();
  FrameHelper::SetVisible(true);
  FramesAt(48, 1);
  const auto labels = Engine::GUI::RunCallbacks();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, "48 FPS");
  EXPECT_EQ(labels[0].style.textColor, Engine::Color::Black());
  EXPECT_EQ(labels[0].position.y, 15);
}

TEST_F(FrameHelperTest, ValuesAreRoundedToOneDecimalHalvesToEven) {
  EXPECT_EQ(FrameHelper::FormatLabel("{0} FPS", 58.94f), "58.9 FPS");
  // 0.25 and 0.75 are exact in binary, so both are true ties and go to the even digit, 0.2 and
  // 0.8.
  EXPECT_EQ(FrameHelper::FormatLabel("{0} FPS", 0.25f), "0.2 FPS");
  EXPECT_EQ(FrameHelper::FormatLabel("{0} FPS", 0.75f), "0.8 FPS");
  EXPECT_EQ(FrameHelper::FormatLabel("{0} FPS", 60.0f), "60 FPS");
  FrameHelper::Clear();
  EXPECT_EQ(FrameHelper::MinFPS(), 300);
  EXPECT_EQ(FrameHelper::MaxFPS(), 0);
}

}  // namespace
}  // namespace Quillfen::Util
