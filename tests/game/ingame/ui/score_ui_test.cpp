// The score label and its counting helper: values are truncated, the last one written is
// the target, and overlapping counts leave the latest total.

#include "game/ingame/ui/score_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/ingame/ui/num_text_lerp_helper.h"
#include "tests/game/ingame/ui/ui_test_fixture.h"

namespace Zephlor::InGame::UI {
namespace {

constexpr const char* kScore = R"({ "objects": [ { "name": "Score", "components": [
  { "type": "RectTransform" },
  { "type": "Text" },
  { "type": "NumTextLerpHelper", "fields": { "_text": { "ref": "Score" },
                                             "_postFormatString": "Score ",
                                             "_backFormatString": " pts" } },
  { "type": "ScoreUI", "fields": { "_scoreText": { "ref": "Score" },
                                   "_numTextLerpHelper": { "ref": "Score" },
                                   "_scoreNum": 10 } } ] } ] })";

class ScoreUITest : public Testing::GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    root = Build(kScore);
    ASSERT_NE(root, nullptr);
    text = Find<Engine::Text>(root);
    helper = Find<NumTextLerpHelper>(root);
    score = Find<ScoreUI>(root);
    Frames(1);  // a frame time of 1/60 s for the first step of a count
  }
  // The label after each of `count` frames, the text before the first frame included.
  std::vector<std::string> Labels(int count) {
    std::vector<std::string> seen{text->GetText()};
    for (int i = 0; i < count; ++i) {
      Frames(1);
      seen.push_back(text->GetText());
    }
    return seen;
  }

  Engine::GameObject* root = nullptr;
  Engine::Text* text = nullptr;
  NumTextLerpHelper* helper = nullptr;
  ScoreUI* score = nullptr;
};

TEST_F(ScoreUITest, CountTruncatesAndEndsOnTheTarget) {
  helper->NumLerp(5, 6, 1);
  const std::vector<std::string> seen = Labels(70);
  // 5 until the full second has passed, then 6 for good.
  std::size_t firstSix = seen.size();
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i] == "Score 6 pts") firstSix = std::min(firstSix, i);
  ASSERT_LT(firstSix, seen.size());
  EXPECT_GE(firstSix, 59u) << "rounding would show 6 from half-way";
  EXPECT_LE(firstSix, 61u);
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], i < firstSix ? "Score 5 pts" : "Score 6 pts") << "frame " << i;

  // The routine is over: the label is no longer written.
  text->SetText("x");
  Frames(3);
  EXPECT_EQ(text->GetText(), "x");
}

TEST_F(ScoreUITest, ZeroDurationWritesTheTargetAtOnceAndNegativeWritesNothing) {
  text->SetText("x");
  helper->NumLerp(0, 100, 0);
  EXPECT_EQ(text->GetText(), "Score 100 pts") << "on the first step, inside the call";
  text->SetText("x");
  Frames(2);
  EXPECT_EQ(text->GetText(), "x") << "ended on the next step";

  helper->NumLerp(0, 100, -1);
  Frames(2);
  EXPECT_EQ(text->GetText(), "x");
}

TEST_F(ScoreUITest, NegativeValuesTruncateTowardZero) {
  helper->NumLerp(0, -10, 1);
  const std::vector<std::string> seen = Labels(70);
  EXPECT_EQ(seen[0], "Score 0 pts") << "-0.17 truncates to 0, not down to -1";
  EXPECT_EQ(seen[9], "Score -1 pts") << "-1.67 truncates to -1";
  EXPECT_EQ(seen.back(), "Score -10 pts");
}

TEST_F(ScoreUITest, AddScoreCountsFromTheOldScoreAndOverlapsLeaveTheLatestTotal) {
  score->Init();
  EXPECT_EQ(text->GetText(), "10") << "Init shows the score without prefix or suffix";

  score->AddScore(5);
  EXPECT_EQ(score->ScoreNum(), 15);
  std::vector<std::string> seen = Labels(10);
  int last = 10;
  for (const std::string& label : seen) {
    const int value = std::stoi(label.substr(6));
    EXPECT_GE(value, last) << label;
    last = value;
  }
  EXPECT_EQ(seen.back(), "Score 15 pts");

  // A second score within 0.1 s: both counts write, the one started last ends last.
  score->AddScore(5);
  Frames(2);
  score->AddScore(20);
  Frames(12);
  EXPECT_EQ(score->ScoreNum(), 40);
  EXPECT_EQ(text->GetText(), "Score 40 pts");
}

TEST_F(ScoreUITest, CountStopsWithItsHelper) {
  helper->NumLerp(0, 1000, 1);
  Frames(10);
  const std::string atStop = text->GetText();
  helper->GetGameObject()->SetActive(false);
  Frames(70);
  EXPECT_EQ(text->GetText(), atStop);
  EXPECT_NE(atStop, "Score 1000 pts");
}

}  // namespace
}  // namespace Zephlor::InGame::UI
