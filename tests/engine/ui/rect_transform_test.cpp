#include "engine/ui/rect_transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/safe_area.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class RectTransformTest : public Testing::UITest {};

TEST_F(RectTransformTest, CanvasScaleFollowsTheScreenByItsMatchRule) {
  struct Case {
    int screenW, screenH;
    Vector2 reference;
    Engine::ScreenMatchMode mode;
    float match;
    float scale;
  };
  const Case cases[] = {
      // The reference fits the design screen exactly, in every mode.
      {1080, 1920, {1080, 1920}, Engine::ScreenMatchMode::Expand, 0, 1},
      // A smaller reference is scaled up: 720 x 1280 canvas units on 1080 x 1920.
      {1080, 1920, {720, 1280}, Engine::ScreenMatchMode::Expand, 0, 1.5f},
      {1080, 1920, {720, 1280}, Engine::ScreenMatchMode::MatchWidthOrHeight, 0.3f, 1.5f},
      // A landscape window: expand fits the height, shrink fills the width, and an
      // even match is the geometric mean of the two ratios.
      {1920, 1080, {1080, 1920}, Engine::ScreenMatchMode::Expand, 0, 0.5625f},
      {1920, 1080, {1080, 1920}, Engine::ScreenMatchMode::Shrink, 0, 1920.0f / 1080.0f},
      {1920, 1080, {1080, 1920}, Engine::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},
      {1920, 1080, {1080, 1920}, Engine::ScreenMatchMode::MatchWidthOrHeight, 1, 0.5625f},
  };
  Engine::Canvas* canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " mode "
                                    << static_cast<int>(c.mode) << " match " << c.match);
    Engine::Screen::SetSize(c.screenW, c.screenH);
    canvas->SetReferenceResolution(c.reference);
    canvas->SetMatchMode(c.mode);
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    const Rect r = canvas->GetComponent<Engine::RectTransform>()->Rect();
    EXPECT_NEAR(r.width, static_cast<float>(c.screenW) / c.scale, 1e-2f);
    EXPECT_NEAR(r.height, static_cast<float>(c.screenH) / c.scale, 1e-2f);
    // The canvas covers the screen.
    ExpectRect(canvas->GetComponent<Engine::RectTransform>()->ScreenRect(),
               {0, 0, static_cast<float>(c.screenW), static_cast<float>(c.screenH)});
  }
}

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceRectanglesAsTheScreenIsResized) {
  Engine::Canvas* canvas = MakeCanvas();
  // Pinned to the top-right corner, 20 in from the right and 30 down from the top.
  auto* corner = MakeRect("Corner", canvas, {0, 0}, {200, 100});
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetPivot({1, 1});
  corner->SetAnchoredPosition({-20, -30});
  // Stretched over the parent, 50 in from every edge.
  auto* stretch = MakeRect("Stretch", canvas, {0, 0}, {-100, -100});
  stretch->SetAnchorMin({0, 0});
  stretch->SetAnchorMax({1, 1});
  // Centred in the stretched panel, pivot at its lower-left corner.
  auto* centred = MakeRect("Centred", stretch, {0, 0}, {40, 60});
  centred->SetAnchorMin({0.5f, 0.5f});
  centred->SetAnchorMax({0.5f, 0.5f});
  centred->SetPivot({0, 0});

  ExpectRect(corner->ScreenRect(), {860, 1790, 200, 100});
  ExpectRect(stretch->ScreenRect(), {50, 50, 980, 1820});
  ExpectRect(centred->ScreenRect(), {540, 960, 40, 60});

  // Half the pixels: the canvas keeps its units and everything halves on the screen.
  Engine::Screen::SetSize(540, 960);
  ExpectRect(corner->ScreenRect(), {430, 895, 100, 50});
  ExpectRect(stretch->ScreenRect(), {25, 25, 490, 910});
  ExpectRect(centred->ScreenRect(), {270, 480, 20, 30});

  // A wider screen with the same height: the canvas gains width, the stretched panel
  // follows it and the corner element stays pinned to the corner.
  Engine::Screen::SetSize(1440, 1920);
  ExpectRect(corner->ScreenRect(), {1220, 1790, 200, 100});
  ExpectRect(stretch->ScreenRect(), {50, 50, 1340, 1820});
  EXPECT_EQ(corner->AnchoredPosition(), Vector2(-20, -30));
}

TEST_F(RectTransformTest, RotationAndScaleOfTheTransformTurnTheRectangleAboutItsPivot) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* rt = MakeRect("Bar", canvas, {500, 500}, {100, 20});
  rt->SetPivot({0, 0.5f});
  rt->GetTransform()->SetLocalEulerAngles({0, 0, 90});
  rt->GetTransform()->SetLocalScale({2, 1, 1});
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Pointing up from (500, 500): 200 long after scaling, 20 wide.
  EXPECT_NEAR(c[0].x, 510, 1e-3f);
  EXPECT_NEAR(c[0].y, 500, 1e-3f);
  EXPECT_NEAR(c[2].x, 490, 1e-3f);
  EXPECT_NEAR(c[2].y, 700, 1e-3f);
  ExpectRect(rt->ScreenRect(), {490, 500, 20, 200});
}

TEST_F(RectTransformTest, HudPlacementOnASmallerReferenceCanvasLandsOnTheScreenPoint) {
  // A 720 x 1280 canvas on the 1080 x 1920 screen; a full-canvas panel with a label
  // anchored at its lower-left corner.
  Engine::Canvas* canvas = MakeCanvas();
  canvas->SetReferenceResolution({720, 1280});
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetPivot({0, 0});
  auto* label = MakeRect("Label", panel, {0, 0}, {50, 50});
  const Rect canvasRect = canvas->GetComponent<Engine::RectTransform>()->Rect();
  EXPECT_NEAR(canvasRect.width, 720, 1e-3f);
  EXPECT_NEAR(canvasRect.height, 1280, 1e-3f);
  // The screen centre in canvas units, with a z that the layout keeps.
  label->SetAnchoredPosition3D(
      {540.0f / 1080 * canvasRect.width, 960.0f / 1920 * canvasRect.height, 5});
  EXPECT_EQ(label->AnchoredPosition3D(), Vector3(360, 640, 5));
  Engine::Canvas::ForceUpdateCanvases();
  const Vector3 world = label->GetTransform()->Position();
  EXPECT_NEAR(world.x, 540, 1e-3f);
  EXPECT_NEAR(world.y, 960, 1e-3f);
  EXPECT_NEAR(world.z, 5, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheTransformIsTakenOverAsTheAnchoredPosition) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* rt = MakeRect("Point", canvas, {100, 100}, {10, 10});
  rt->GetTransform()->SetPosition({300, 400, 0});
  EXPECT_EQ(rt->AnchoredPosition(), Vector2(300, 400));
  // The next layout pass keeps it there.
  Frames(1);
  const Vector3 world = rt->GetTransform()->Position();
  EXPECT_NEAR(world.x, 300, 1e-3f);
  EXPECT_NEAR(world.y, 400, 1e-3f);
}

TEST_F(RectTransformTest, ANewParentGivesANewRectangleAtOnceAndKeepsTheScreenPosition) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* small = MakeRect("Small", canvas, {200, 200}, {100, 100});
  auto* large = MakeRect("Large", canvas, {700, 700}, {400, 300});
  auto* fill = MakeRect("Fill", small, {0, 0}, {-10, -10});
  fill->SetAnchorMax({1, 1});
  fill->SetAnchoredPosition({0, 0});
  ExpectRect(fill->ScreenRect(), {155, 155, 90, 90});
  fill->GetTransform()->SetParent(large->GetTransform());  // the world position stays
  EXPECT_NEAR(fill->Rect().width, 390, 1e-3f);
  ExpectRect(fill->ScreenRect(), {5, 55, 390, 290});
  EXPECT_EQ(fill->AnchoredPosition(), Vector2(-500, -500));
  // A change of the new parent's size shows in the child's rectangle at once.
  large->SetSizeDelta({200, 100});
  EXPECT_NEAR(fill->Rect().width, 190, 1e-3f);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointInRectangle) {
  Engine::Canvas* canvas = MakeCanvas();
  canvas->SetReferenceResolution({540, 960});  // two pixels per canvas unit
  auto* rt = MakeRect("Area", canvas, {100, 100}, {40, 20});
  Vector2 local;
  ASSERT_TRUE(
      Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {210, 190}, local));
  EXPECT_NEAR(local.x, 5, 1e-3f);
  EXPECT_NEAR(local.y, -5, 1e-3f);
  EXPECT_TRUE(Engine::RectTransformUtility::RectangleContainsScreenPoint(*rt, {210, 190}));
  EXPECT_FALSE(Engine::RectTransformUtility::RectangleContainsScreenPoint(*rt, {250, 200}));
}

TEST_F(RectTransformTest, HorizontalLayoutPlacesActiveChildrenWithSpacingAndPadding) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* row = MakeRect("Row", canvas, {0, 1000}, {600, 100});
  row->SetPivot({0, 0});
  auto* group = row->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
  group->SetSpacing(10);
  group->SetPadding({20, 30, 5, 0});
  auto* a = MakeRect("A", row, {0, 0}, {100, 40});
  auto* hidden = MakeRect("Hidden", row, {0, 0}, {500, 40});
  hidden->GetGameObject()->SetActive(false);
  auto* b = MakeRect("B", row, {0, 0}, {200, 60});
  auto* c = MakeRect("C", row, {0, 0}, {50, 20});
  Frames(1);
  // Left to right from the padding, top edges 5 below the row's top (y 1100).
  ExpectRect(a->ScreenRect(), {20, 1055, 100, 40});
  ExpectRect(b->ScreenRect(), {130, 1035, 200, 60});
  ExpectRect(c->ScreenRect(), {340, 1075, 50, 20});
  EXPECT_EQ(group->PreferredSize(), Vector2(20 + 100 + 10 + 200 + 10 + 50 + 30, 65));

  // Centred alignment centres the row and each child; the fitter sizes the row to it.
  group->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
  Frames(1);
  const float left = (550 - 370) / 2.0f + 20;
  ExpectRect(a->ScreenRect(), {left, 1000 + (95 - 40) / 2.0f, 100, 40});
  row->GetGameObject()->AddComponent<Engine::ContentSizeFitter>()->SetHorizontalFit(
      Engine::FitMode::PreferredSize);
  Frames(1);
  EXPECT_NEAR(row->Rect().width, 420, 1e-3f);
  ExpectRect(a->ScreenRect(), {20, 1000 + (95 - 40) / 2.0f, 100, 40});
}

TEST_F(RectTransformTest, SafeAreaFitsTheAnchorsToTheSafePartOfTheScreen) {
  Engine::Screen::SetSize(1080, 2340);
  Engine::Screen::SetSafeArea({0, 80, 1080, 2200});
  Engine::Canvas* canvas = MakeCanvas();
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0});
  auto* safe = panel->GetGameObject()->AddComponent<Engine::SafeArea>();
  safe->SetEdges(Engine::kSafeAreaTop | Engine::kSafeAreaBottom);
  Frames(1);
  EXPECT_NEAR(panel->AnchorMin().x, 0, 1e-6f);
  EXPECT_NEAR(panel->AnchorMin().y, 0.0342f, 1e-4f);
  EXPECT_NEAR(panel->AnchorMax().x, 1, 1e-6f);
  EXPECT_NEAR(panel->AnchorMax().y, 0.9744f, 1e-4f);
  ExpectRect(panel->ScreenRect(), {0, 80, 1080, 2200});
  // A change of safe area is followed at the next pass.
  Engine::Screen::SetSafeArea({40, 0, 1000, 2340});
  safe->SetEdges(Engine::kSafeAreaAll);
  Frames(1);
  ExpectRect(panel->ScreenRect(), {40, 0, 1000, 2340});
}

}  // namespace
