/*
 * Checks a snapping card list and four small layout helpers by running them on a canvas for a
 * counted number of frames, sixty to the second. The scroll tests share a fixture that lays out
 * one row of cards, initialises the view and collects its ended and index-changed events; a test
 * then drags or jumps, lets frames pass and compares position and events. The helper tests build
 * their own objects and derive the expected values from plain arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "framework/ui/fast_button.h"
#include "framework/ui/safe_area_fitter.h"
#include "framework/ui/snap_scroll_view.h"
#include "framework/ui/ui_simple_rect_match_scaler.h"
#include "framework/ui/ui_simple_rotation.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using Engine::Vector2;
using Quillfen::UI::SnapScrollView;

// A 300-wide viewport over five 200-wide cards 20 apart, with 50 of padding on each
// side of the row: content 1180 wide, as a snapping card list is built.
class SnapScrollViewTest : public Testing::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Engine::Canvas* canvas = MakeCanvas();
    auto* viewRect = MakeRect("View", canvas, {550, 500}, {300, 200});
    viewRect->GetGameObject()->AddComponent<Engine::Image>();
    viewRect->GetGameObject()->AddComponent<Engine::RectMask2D>();
    view = viewRect->GetGameObject()->AddComponent<SnapScrollView>();
    view->SetMovementType(Engine::MovementType::Clamped);
    view->SetSnapLimitDuration(0.2f);
    content = MakeRect("Content", view, {0, 0}, {0, 0});
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    group = content->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    group->SetSpacing(20);
    group->SetPadding({50, 50, 0, 0});
    content->GetGameObject()->AddComponent<Engine::ContentSizeFitter>()->SetHorizontalFit(
        Engine::FitMode::PreferredSize);
    Engine::RectTransform* first = nullptr;
    for (int i = 0; i < 5; ++i) {
      auto* card = MakeImage("Card" + std::to_string(i), content, {0, 0}, {200, 200});
      if (!first) first = card->GetRectTransform();
    }
    view->SetContent(content);
    view->SetParts(group, first);
    view->OnEndedScrollEvent().AddListener([this] { ++ended; });
    view->OnChangeItemIndexEvent().AddListener([this](int index) { changes.push_back(index); });
    // The row is built before this, since the resting places come from its card width, gap and
    // total width: 50 + 5 × 200 + 4 × 20 + 50 = 1180.
    Frames(1);
    view->Init();
    view->ResetItemNormals();
  }

  // Press and current position are the same point, so the drag itself moves nothing and the tests
  // set position and velocity by hand.
  Engine::PointerEventData PointerIn() const {
    Engine::PointerEventData data;
    data.position = data.pressPosition = {550, 500};
    return data;
  }

  SnapScrollView* view = nullptr;
  Engine::RectTransform* content = nullptr;
  Engine::HorizontalLayoutGroup* group = nullptr;
  int ended = 0;
  std::vector<int> changes;
};

// Places are k × 220 / (1180 − 300): 0, 0.25, 0.5, 0.75, 1 and 1.25. They are counted from the
// widths, not the children, so five cards give six.
TEST_F(SnapScrollViewTest, ItemPositionsStepByAnItemAndAGapOverTheScrollableWidth) {
  EXPECT_FLOAT_EQ(view->Padding(), 50);
  EXPECT_FLOAT_EQ(view->ItemWidth(), 200);
  EXPECT_FLOAT_EQ(view->Spacing(), 20);
  ASSERT_EQ(view->TotalItemCount(), 6);  // k × 220 < 1180 − 50 for k = 0 … 5
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(view->ItemNormals()[static_cast<std::size_t>(k)], k * 220.0f / 880.0f, 1e-6f);
}

// 0.3 lies 0.05 from the second card and 0.2 from the third. The index is set at the release; the
// ended event waits for the 0.2 s glide, about 12 frames, so 6 are too few and 26 enough.
TEST_F(SnapScrollViewTest, ASlowReleaseSnapsAtOnceToTheNearestItem) {
  view->OnBeginDrag(PointerIn());
  view->SetHorizontalNormalizedPosition(0.3f);  // nearest: 0.25, the second card
  view->SetVelocity({5, 0});
  view->OnEndDrag(PointerIn());
  EXPECT_TRUE(view->IsSnapping());
  EXPECT_EQ(view->ItemIndex(), 1);
  Frames(6);
  EXPECT_EQ(ended, 0) << "still gliding";
  Frames(20);
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.25f, 1e-4f);
  EXPECT_EQ(changes, std::vector<int>{1});
}

// 300 is far above the limit of 40, so the snap waits until the coasting has slowed. Where that
// happens depends on the deceleration, so a resting place anywhere beyond 0.4 is accepted.
TEST_F(SnapScrollViewTest, AFastReleaseCoastsAndSnapsOnceItHasSlowed) {
  view->SetSnapLimitVelocity(40);
  view->OnBeginDrag(PointerIn());
  view->SetHorizontalNormalizedPosition(0.4f);
  view->SetVelocity({-300, 0});
  view->OnEndDrag(PointerIn());
  EXPECT_FALSE(view->IsSnapping());
  Frames(240);
  EXPECT_EQ(ended, 1);
  const float x = view->HorizontalNormalizedPosition();
  bool onItem = false;
  for (float p : view->ItemNormals())
    onItem = onItem || std::abs(p - x) < 1e-4f;
  EXPECT_TRUE(onItem) << x;
  EXPECT_GT(x, 0.4f);  // content moving left scrolls forward
}

// Uses pointer events instead of calling the drag handlers, so the lock is tested along the path a
// finger takes: 200 pixels to the left from inside the viewport.
TEST_F(SnapScrollViewTest, ADragLockIgnoresDrags) {
  int began = 0;
  view->OnBeginScrollEvent().AddListener([&began] { ++began; });
  view->SetDragLock(true);
  const float before = content->AnchoredPosition().x;
  Down({600, 500});
  Frames(1);
  for (int x = 560; x >= 400; x -= 40) {
    MoveTo({static_cast<float>(x), 500});
    Frames(1);
  }
  Up({400, 500});
  Frames(30);
  EXPECT_EQ(began, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, before);
}

// Without its second argument GoItemPos jumps at once; with false it glides for 0.25 s, 15 frames,
// so the index is unreported after 10 and reported after 16. Neither kind of move raises the ended
// event.
TEST_F(SnapScrollViewTest, GoItemPosGlidesInAQuarterSecondAndIgnoresIndicesOutOfRange) {
  view->GoItemPos(99, false);
  view->GoItemPos(-1);
  EXPECT_FALSE(view->IsSnapping());
  EXPECT_EQ(view->ItemIndex(), 0);
  view->GoItemPos(3, false);
  Frames(10);
  EXPECT_TRUE(changes.empty()) << "the index changes when the move ends";
  Frames(6);
  EXPECT_EQ(changes, std::vector<int>{3});
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.75f, 1e-4f);
  Frames(30);
  EXPECT_EQ(ended, 0) << "a resting view starts no snap";
  view->GoItemPos(1);
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.25f, 1e-4f);
  EXPECT_EQ(changes, (std::vector<int>{3, 1}));
  Frames(30);
  EXPECT_EQ(ended, 0);
}

TEST_F(SnapScrollViewTest, DegenerateRowsNeitherHangNorDivideByZero) {
  // No item width and no gap: one resting place.
  view->SetParts(group, nullptr);
  group->SetSpacing(0);
  auto* other =
      Engine::GameObject::Create("Other", view->GetTransform())->AddComponent<SnapScrollView>();
  // With no first card and no gap the step is 0, and k × 0 stays below the row's width for every
  // k: counting places that way would not end.
  other->SetContent(content);
  other->SetViewport(view->GetComponent<Engine::RectTransform>());
  other->SetParts(group, nullptr);
  other->Init();
  other->ResetItemNormals();
  EXPECT_EQ(other->TotalItemCount(), 1);
  // Content exactly as wide as the viewport cannot scroll: every item rests at 0.
  group->SetPadding({0, 0, 0, 0});
  for (int i = 1; i < 5; ++i)
    content->GetTransform()->GetChild(i)->GetGameObject()->SetActive(false);
  content->GetTransform()
      ->GetChild(0)
      ->GetGameObject()
      ->GetComponent<Engine::RectTransform>()
      ->SetSizeDelta({300, 200});
  // One card 300 wide is left in a viewport of 300, so the scrollable width to divide by is 0. The
  // count is asserted first because the loop would pass on an empty list.
  view->ResetItemNormals();
  ASSERT_GE(view->TotalItemCount(), 1);
  for (float p : view->ItemNormals())
    EXPECT_EQ(p, 0);
}

class LayoutHelpersTest : public Testing::UITest {};

TEST_F(LayoutHelpersTest, FastButtonFiresOnTouchDownWithAHalfSecondGuard) {
  double now = 10;
  Engine::Time::SetRealtimeSource([&now] { return now; });
  Engine::Canvas* canvas = MakeCanvas();
  auto* button = MakeImage("Fast", canvas, {500, 500}, {200, 100})
                     ->GetGameObject()
                     ->AddComponent<Quillfen::UI::FastButton>();
  int clicks = 0;
  button->OnClick().AddListener([&clicks] { ++clicks; });
  Frames(1);
  Down({500, 500});
  Frames(1);
  EXPECT_EQ(clicks, 1) << "fires on the touch-down";
  Up({500, 500});
  Frames(1);
  EXPECT_EQ(clicks, 1) << "the release adds nothing";
  const struct {
    double gap;
    int clicks;
  } cases[] = {{0.3, 1}, {0.6, 2}};
  for (const auto& c : cases) {
    clicks = 0;
    // Moves the clock clear of the guard left by the previous presses. The pairs then fall at 15
    // and 15.3, where the second is swallowed, and at 20.6 and 21.2, where both count.
    now += 5;
    for (int press = 0; press < 2; ++press) {
      Down({500, 500});
      Frames(1);
      Up({500, 500});
      Frames(1);
      now += c.gap;
    }
    EXPECT_EQ(clicks, c.clicks) << "presses " << c.gap << " s apart";
  }
  // The source reads now by reference, so it is removed before that local goes out of scope.
  Engine::Time::SetRealtimeSource({});
}

// Anchors are the safe edges over the screen size: 80 / 2340 = 0.0342 and (80 + 2200) / 2340 =
// 0.9744. No frame runs before the first checks, so adding the component must already apply them.
TEST_F(LayoutHelpersTest, SafeAreaFitterAnchorsToTheSafeEdgesItIsSetFor) {
  Engine::Screen::SetSize(1080, 2340);
  Engine::Screen::SetSafeArea({0, 80, 1080, 2200});
  Engine::Canvas* canvas = MakeCanvas();
  auto* rect = MakeRect("Panel", canvas, {0, 0}, {0, 0});
  auto* fitter = rect->GetGameObject()->AddComponent<Quillfen::UI::SafeAreaFitter>();
  EXPECT_FLOAT_EQ(rect->AnchorMin().x, 0);
  EXPECT_NEAR(rect->AnchorMin().y, 0.0342f, 5e-5f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1);
  EXPECT_NEAR(rect->AnchorMax().y, 0.9744f, 5e-5f);
  // A notch appearing later (a rotated phone) is taken at the end of the frame, on the
  // edges the fitter is set for only.
  fitter->SetAreaType(Quillfen::UI::SafeAreaFitter::Horizontal);
  // 108 / 1080 = 0.1 and (108 + 864) / 1080 = 0.9; the vertical anchors return to 0 and 1 though
  // 80 stays outside the area below.
  Engine::Screen::SetSafeArea({108, 80, 864, 2200});
  Frames(1);
  EXPECT_NEAR(rect->AnchorMin().x, 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0);
  EXPECT_NEAR(rect->AnchorMax().x, 0.9f, 1e-6f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().y, 1);
}

// The scale is parent size over child size. Expand takes the smaller of both ratios, 300 / 400
// against 300 / 300, so the child fits on both axes; Width and Height use their own axis alone,
// 300 / 150 = 2 and 300 / 600 = 0.5.
TEST_F(LayoutHelpersTest, RectMatchScalerFitsTheChildIntoItsParent) {
  using Mode = Quillfen::UI::UISimpleRectMatchScaler::EMatchMode;
  const struct {
    Mode mode;
    float pw, ph, cw, ch, scale;
  } cases[] = {
      {Mode::Expand, 300, 300, 400, 300, 0.75f},  // the wider overflow decides
      {Mode::Expand, 300, 300, 300, 600, 0.5f},
      {Mode::Width, 300, 300, 150, 600, 2},
      {Mode::Height, 300, 300, 150, 600, 0.5f},
      {Mode::Width, 300, 300, 0, 600, 1},  // a child of no width: no infinite scale
  };
  Engine::Canvas* canvas = MakeCanvas();
  for (const auto& c : cases) {
    auto* parent = MakeRect("Parent", canvas, {500, 500}, {c.pw, c.ph});
    auto* child = MakeRect("Child", parent, {0, 0}, {c.cw, c.ch});
    child->GetGameObject()->AddComponent<Quillfen::UI::UISimpleRectMatchScaler>()->SetMatchMode(
        c.mode);
    Frames(1);
    EXPECT_FLOAT_EQ(child->GetTransform()->LocalScale().x, c.scale)
        << Engine::EnumName(c.mode) << " " << c.cw << " x " << c.ch;
  }
  auto* orphan = Engine::GameObject::Create("Orphan");
  orphan->AddComponent<Quillfen::UI::UISimpleRectMatchScaler>();
  Frames(1);
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[UISimpleRectMatchScaler.Start] 부모를 찾을 수 없습니다. name: Orphan"));
}

TEST_F(LayoutHelpersTest, SimpleRotationKeepsItsAngleWithinATurn) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* spinner = MakeRect("Spinner", canvas, {0, 0}, {10, 10})
                      ->GetGameObject()
                      ->AddComponent<Quillfen::UI::UISimpleRotation>();
  // At 60 frames a second −500 soon falls below 0, and 90000 adds 1500 degrees in one frame, where
  // taking off a single 360 would still leave 1140.
  for (float speed : {500.0f, -500.0f, 90000.0f}) {
    spinner->SetRotationSpeed(speed);
    for (int i = 0; i < 90; ++i) {
      Frames(1);
      ASSERT_GE(spinner->Angle(), 0);
      ASSERT_LT(spinner->Angle(), 360);
    }
  }
  spinner->SetRotationSpeed(60);
  const float before = spinner->Angle();
  Frames(30);
  // The added 360 covers a wrap in between: from 350 to 20 the difference is −330, which becomes
  // 30.
  EXPECT_NEAR(std::fmod(spinner->Angle() - before + 360, 360.0f), 30, 1e-2f);
}

}  // namespace
