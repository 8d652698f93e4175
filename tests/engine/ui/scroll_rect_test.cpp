#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using Engine::Vector2;

// A horizontal scroll view: a 300-wide viewport at x 400 … 700, content of five
// 200-wide items 20 apart (1080 wide), laid out by a group and sized by a fitter.
class ScrollRectTest : public Testing::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Engine::Canvas* canvas = MakeCanvas();
    view = MakeImage("View", canvas, {550, 500}, {300, 200})
               ->GetGameObject()
               ->AddComponent<Engine::ScrollRect>();
    view->GetGameObject()->AddComponent<Engine::RectMask2D>();
    content = MakeRect("Content", view, {0, 0}, {0, 0});
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    auto* group = content->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    group->SetSpacing(20);
    content->GetGameObject()->AddComponent<Engine::ContentSizeFitter>()->SetHorizontalFit(
        Engine::FitMode::PreferredSize);
    for (int i = 0; i < 5; ++i)
      MakeImage("Item" + std::to_string(i), content, {0, 0}, {200, 200});
    view->SetContent(content);
    Frames(1);
  }

  Engine::ScrollRect* view = nullptr;
  Engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ContentSizeAndNormalizedPositionFollowTheItems) {
  EXPECT_NEAR(content->Rect().width, 1080, 1e-3f);
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0, 1e-5f);
  view->SetHorizontalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->AnchoredPosition().x, -390, 1e-3f);  // half of 1080 - 300
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.5f, 1e-5f);
  view->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->ScreenRect().XMax(), 700, 1e-3f);
}

TEST_F(ScrollRectTest, InertiaDecaysByTheDecelerationRatePerSecond) {
  view->SetMovementType(Engine::MovementType::Unrestricted);
  view->SetHorizontalNormalizedPosition(0.5f);
  view->SetVelocity({-600, 0});
  const float start = content->AnchoredPosition().x;
  float previousSpeed = 600;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    const float speed = std::abs(view->Velocity().x);
    ASSERT_LT(speed, previousSpeed) << "frame " << i;
    previousSpeed = speed;
  }
  // One second: 0.135 of the speed left, and the distance of v0 (1 - r) / -ln r.
  EXPECT_NEAR(view->Velocity().x, -600 * 0.135f, 0.5f);
  const float expected = -600 * (1 - 0.135f) / -std::log(0.135f);
  EXPECT_NEAR(content->AnchoredPosition().x - start, expected, 8);
  // It comes to a stop instead of creeping on.
  Frames(300);
  EXPECT_EQ(view->Velocity(), Vector2(0, 0));
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAndAnElasticViewSpringsBack) {
  Down({600, 500});
  Frames(1);
  for (int x = 580; x >= 500; x -= 20) {
    MoveTo({static_cast<float>(x), 500});
    Frames(1);
  }
  EXPECT_TRUE(view->IsDragging());
  EXPECT_NEAR(content->AnchoredPosition().x, -100, 1e-3f);
  Up({500, 500});
  Frames(1);
  EXPECT_FALSE(view->IsDragging());
  EXPECT_LT(view->Velocity().x, 0) << "released while moving, it coasts on";

  // Pulled past the left edge, it gives less than the pointer moved, then returns.
  view->SetHorizontalNormalizedPosition(0);
  view->StopMovement();
  Down({450, 500});
  Frames(1);
  MoveTo({650, 500});
  Frames(1);
  const float stretched = content->AnchoredPosition().x;
  EXPECT_GT(stretched, 0);
  EXPECT_LT(stretched, 200);
  Up({650, 500});
  Frames(60);
  EXPECT_NEAR(content->AnchoredPosition().x, 0, 0.5f);
}

}  // namespace
