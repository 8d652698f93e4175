/*
 * Builds small canvases with the fixture's helpers, collects the UI draw list and checks the
 * order, pixel placement, alpha, fills, slicing and clipping of its items. Tests read items by
 * position, so the order in which elements are created and parented decides what they see. Lists
 * and item pointers are read straight from CollectDrawList(), and the tests take them afresh after
 * a later collection. The last test runs pointer input, layout and collection together over
 * repeated frames and counts heap allocations.
 */
#include "engine/ui/canvas_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/alloc_counter.h"

namespace {

using Engine::UIDrawItem;
using Engine::Vector2;

class UIDrawListTest : public Testing::UITest {
 protected:
  // Reduces the list to one string per item: the text of a text item, else the sprite name. An
  // image without a sprite shows up as an empty string, so an element that should not be drawn
  // still breaks the comparison.
  static std::vector<std::string> Order() {
    std::vector<std::string> sprites;
    for (const UIDrawItem& item : Engine::UI::CollectDrawList())
      sprites.push_back(item.kind == Engine::UIDrawKind::Text ? item.text : item.sprite);
    return sprites;
  }
};

TEST_F(UIDrawListTest, ItemsComeInCanvasOrderThenHierarchyOrder) {
  // The canvas with the higher sorting order is created first, so creation order alone would put
  // "over" at the front and fail the test.
  Engine::Canvas* top = MakeCanvas("Top");
  top->SetSortingOrder(5);
  Engine::Canvas* bottom = MakeCanvas("Bottom");
  auto* panel = MakeImage("Panel", bottom, {100, 100}, {50, 50});
  panel->SetSprite("panel");
  // Child sits under Panel and is expected right after it, ahead of Sibling: a parent, then its
  // subtree, then the next sibling.
  MakeImage("Child", panel, {0, 0}, {10, 10})->SetSprite("child");
  MakeImage("Sibling", bottom, {0, 0}, {10, 10})->SetSprite("sibling");
  MakeImage("Over", top, {0, 0}, {10, 10})->SetSprite("over");
  // Two ways to be left out: this element's object is inactive, while the next one keeps its
  // object active and has only its Image switched off.
  auto* hidden = MakeImage("Hidden", bottom, {0, 0}, {10, 10});
  hidden->SetSprite("hidden");
  hidden->GetGameObject()->SetActive(false);
  MakeImage("Disabled", bottom, {0, 0}, {10, 10})->SetEnabled(false);

  EXPECT_EQ(Order(), (std::vector<std::string>{"panel", "child", "sibling", "over"}));
  // Moving a sibling to the front draws it first.
  panel->GetTransform()->SetAsLastSibling();
  // The child travels with its panel, so both now follow the sibling, and the other canvas still
  // comes last.
  EXPECT_EQ(Order(), (std::vector<std::string>{"sibling", "panel", "child", "over"}));
}

TEST_F(UIDrawListTest, ItemsArePlacedInScreenPixelsWithGroupAlphaMultiplied) {
  Engine::Canvas* canvas = MakeCanvas();
  canvas->SetReferenceResolution({540, 960});  // two pixels per unit
  // Outer covers the whole canvas, so its lower-left corner is at the origin. Inner is centred on
  // (270, 480) and 100 wide, so its corner is at (220, 430).
  auto* outer = MakeRect("Outer", canvas, {270, 480}, {540, 960});
  outer->GetGameObject()->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.5f);
  auto* inner = MakeRect("Inner", outer, {270, 480}, {100, 100});
  inner->GetGameObject()->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.5f);
  auto* image = MakeImage("Image", inner, {50, 50}, {40, 20});
  image->SetColor({1, 0, 0, 0.8f});
  // With the pivot in its lower-left corner the image turns about that corner. The pivot lies at
  // (220 + 50, 430 + 50) = (270, 480) units, which is pixel (540, 960).
  image->GetRectTransform()->SetPivot({0, 0});
  image->GetTransform()->SetLocalEulerAngles({0, 0, 90});
  auto* label =
      MakeRect("Label", inner, {0, 0}, {100, 30})->GetGameObject()->AddComponent<Engine::Text>();
  label->SetText("Level 3");
  label->SetFontSize(20);
  label->SetAlignment(Engine::TextAnchor::MiddleCenter);

  const Engine::UIDrawList& list = Engine::UI::CollectDrawList();
  // Outer and Inner carry no graphic and add no items. This must be an ASSERT, because the lines
  // below dereference the first two items.
  ASSERT_EQ(list.size(), 2u);
  const UIDrawItem& quad = *list.begin();
  EXPECT_EQ(quad.kind, Engine::UIDrawKind::Quad);
  // Both nested groups count: 0.5 * 0.5 = 0.25, times the image's own 0.8 gives 0.2.
  EXPECT_NEAR(quad.color.a, 0.8f * 0.25f, 1e-6f);
  EXPECT_NEAR(quad.position.x, 540, 1e-3f);
  EXPECT_NEAR(quad.position.y, 960, 1e-3f);
  // The size is that of the unturned quad, 40 x 20 units doubled to pixels; the turn is reported
  // apart, in rotation.
  EXPECT_NEAR(quad.size.x, 80, 1e-3f);
  EXPECT_NEAR(quad.size.y, 40, 1e-3f);
  EXPECT_NEAR(quad.rotation, 90, 1e-3f);
  // The far corner of the turned quad, up and to the left of the pivot.
  EXPECT_NEAR(quad.corners[2].x, 500, 1e-3f);
  // The corner lies at (80, 40) from the pivot before the turn. A quarter turn counter-clockwise
  // takes it to (-40, 80), hence (540 - 40, 960 + 80).
  EXPECT_NEAR(quad.corners[2].y, 1040, 1e-3f);
  EXPECT_TRUE(quad.sprite.empty());

  const UIDrawItem& text = *(list.begin() + 1);
  EXPECT_EQ(text.kind, Engine::UIDrawKind::Text);
  EXPECT_EQ(text.text, "Level 3");
  EXPECT_EQ(text.font, Engine::Text::kDefaultFont);
  // The font size scales with the canvas like any length: 20 units become 40 pixels.
  EXPECT_NEAR(text.fontSize, 40, 1e-3f);
  EXPECT_EQ(text.alignment, Engine::TextAnchor::MiddleCenter);
  EXPECT_NEAR(text.color.a, 0.25f, 1e-6f);

  // A fully transparent group leaves its branch out of the list.
  outer->GetComponent<Engine::CanvasGroup>()->SetAlpha(0);
  EXPECT_TRUE(Engine::UI::CollectDrawList().empty());
}

TEST_F(UIDrawListTest, FillAmountIsHeldToZeroToOneAndCutsLinearFills) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* image = MakeImage("Fill", canvas, {500, 500}, {200, 100});
  image->SetImageType(Engine::ImageType::Filled);
  // A radial fill is reported through radialFill and fillAmount, whereas the horizontal fill
  // further down is cut into the geometry itself.
  image->SetFillMethod(Engine::FillMethod::Radial360);

  // NaN has a row of its own because it compares false with both bounds, so an ordinary clamp
  // would let it through.
  for (const auto& [set, held] : std::vector<std::pair<float, float>>{
           {0.25f, 0.25f}, {1.7f, 1}, {-0.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}}) {
    image->SetFillAmount(set);
    EXPECT_EQ(image->FillAmount(), held) << "set " << set;
  }
  image->SetFillAmount(0);
  EXPECT_TRUE(Engine::UI::CollectDrawList().empty()) << "an empty fill draws nothing";
  image->SetFillAmount(0.25f);
  const UIDrawItem* radial = Engine::UI::CollectDrawList().begin();
  EXPECT_TRUE(radial->radialFill);
  EXPECT_EQ(radial->fillAmount, 0.25f);
  image->SetFillAmount(1);
  EXPECT_FALSE(Engine::UI::CollectDrawList().begin()->radialFill) << "a full fill is a plain quad";

  // A horizontal fill from the left keeps the left part of the quad and its texture.
  image->SetFillMethod(Engine::FillMethod::Horizontal);
  image->SetFillAmount(0.25f);
  const UIDrawItem* cut = Engine::UI::CollectDrawList().begin();
  EXPECT_FALSE(cut->radialFill);
  // The image spans x 400 to 600. A quarter of 200 is 50, so the right edge moves to 450 and the
  // texture's right edge to 0.25 with it; without the second cut the picture would be squeezed.
  EXPECT_NEAR(cut->corners[0].x, 400, 1e-3f);
  EXPECT_NEAR(cut->corners[1].x, 450, 1e-3f);
  EXPECT_NEAR(cut->corners[2].x, 450, 1e-3f);
  EXPECT_NEAR(cut->uv.z, 0.25f, 1e-6f);
  EXPECT_NEAR(cut->size.x, 50, 1e-3f);
}

TEST_F(UIDrawListTest, SlicedImagesKeepTheirCornersAndStretchTheRest) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* image = MakeImage("Button", canvas, {500, 500}, {200, 100});
  image->SetSprite("sprites/ui/disc");
  image->SetImageType(Engine::ImageType::Sliced);
  image->SetSliceBorder(0.5f);
  image->SetSliceSize(30);
  const Engine::UIDrawList& list = Engine::UI::CollectDrawList();
  // Corners 30 x 30; the middle column 140 wide, the middle row 40 high.
  ASSERT_EQ(list.size(), 9u);
  const UIDrawItem* items = list.begin();
  EXPECT_EQ(items[0].corners[0], Vector2(400, 450));
  EXPECT_EQ(items[0].corners[2], Vector2(430, 480));
  // A border of 0.5 gives the corner the first half of the texture along both axes, whatever its
  // size on screen.
  EXPECT_EQ(items[0].uv, Engine::Vector4(0, 0, 0.5f, 0.5f));
  EXPECT_EQ(items[4].size, Vector2(140, 40));
  EXPECT_EQ(items[8].corners[2], Vector2(600, 550));
  for (const UIDrawItem* i = items; i != items + 9; ++i) EXPECT_EQ(i->sprite, "sprites/ui/disc");
  // A corner never takes more than half the shorter side: a pill, with no middle row.
  image->SetSliceSize(80);
  // The size of 80 is held to 100 / 2 = 50. Two rows of 50 fill the height, leaving three columns
  // in two rows, six pieces.
  EXPECT_EQ(Engine::UI::CollectDrawList().size(), 6u);
  EXPECT_EQ(Engine::UI::CollectDrawList().begin()->corners[2], Vector2(450, 500));
}

// A graphic made of quads of its own, as a particle graphic is.
class Sparks final : public Engine::Graphic {
 public:
  void Populate(Engine::UIDrawList& list, const Engine::UIDrawState& state) const override {
    // The corners count from the pivot and may reach outside the 10 x 10 rect. They run
    // counter-clockwise from the lower left, the order in which the list's corners are read.
    const Vector2 quad[4] = {{-5, 0}, {15, 0}, {15, 10}, {-5, 10}};
    AddLocalQuad(list, state, quad, {0, 0.5f, 0.25f, 1}, {1, 1, 1, 0.5f});
  }
};

TEST_F(UIDrawListTest, CustomGraphicsAddQuadsInTheirOwnUnits) {
  Engine::Canvas* canvas = MakeCanvas();
  canvas->SetReferenceResolution({540, 960});  // two pixels per unit
  auto* rt = MakeRect("Sparks", canvas, {100, 100}, {10, 10});
  rt->GetGameObject()->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.5f);
  rt->GetGameObject()->AddComponent<Sparks>();
  const Engine::UIDrawList& list = Engine::UI::CollectDrawList();
  ASSERT_EQ(list.size(), 1u);
  const UIDrawItem& q = *list.begin();
  // The pivot is at (100, 100) units, so the first corner is (95, 100), doubled to (190, 200), and
  // the opposite one (115, 110), doubled to (230, 220).
  EXPECT_EQ(q.corners[0], Vector2(190, 200));
  EXPECT_EQ(q.corners[2], Vector2(230, 220));
  EXPECT_EQ(q.size, Vector2(40, 20));
  EXPECT_EQ(q.uv, Engine::Vector4(0, 0.5f, 0.25f, 1));
  EXPECT_NEAR(q.color.a, 0.25f, 1e-6f);
}

TEST_F(UIDrawListTest, MasksClipWhatLiesBelowThem) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* viewport = MakeRect("Viewport", canvas, {500, 500}, {200, 100});
  viewport->GetGameObject()->AddComponent<Engine::RectMask2D>();
  // Centred on the viewport's lower-left corner, the item lies only partly inside the mask. It
  // stays in the list and carries the clip rectangle.
  MakeImage("Item", viewport, {0, 0}, {50, 50});
  // A sibling of the viewport, not a child, so the mask must not reach it.
  MakeImage("Outside", canvas, {0, 0}, {50, 50});
  const Engine::UIDrawList& list = Engine::UI::CollectDrawList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list.begin()->clipped);
  EXPECT_EQ(list.begin()->clip, (Engine::Rect{400, 450, 200, 100}));
  EXPECT_FALSE((list.begin() + 1)->clipped);
}

}  // namespace

namespace {

class UISteadyFrameTest : public Testing::UITest {};

TEST_F(UISteadyFrameTest, LayoutEventsAndTheDrawListAllocateNothingInASteadyFrame) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* row = MakeRect("Row", canvas, {540, 960}, {1000, 200});
  // The cells fit the row: 100 * 6 + 99 * 4 = 996 of 1000 units.
  row->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>()->SetSpacing(4);
  for (int i = 0; i < 100; ++i) {
    auto* image = MakeImage("Cell", row, {0, 0}, {6, 100});
    // Strings this long live on the heap, so copying one into a fresh string during a counted
    // frame would show up as an allocation.
    image->SetSprite("sprites/cell_with_a_name_longer_than_small_strings");
    auto* label =
        MakeRect("Label", image, {3, 50}, {6, 20})->GetGameObject()->AddComponent<Engine::Text>();
    label->SetText("a label longer than the small-string buffer " + std::to_string(i));
  }
  auto* fill = MakeImage("Gauge", canvas, {100, 100}, {50, 50});
  fill->SetImageType(Engine::ImageType::Filled);
  fill->SetFillAmount(0.5f);
  auto* scroll = canvas->GetGameObject()->AddComponent<Engine::ScrollRect>();
  scroll->SetContent(row);
  // The row dragged to and fro, as a held finger gives.
  Down({540, 960});
  Frames(1);
  MoveTo({600, 960});
  // Warm-up frames: buffers that are reused from frame to frame may grow to their working size
  // here, before counting starts.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    (void)Engine::UI::CollectDrawList();
  }

  Testing::allocations = 0;
  Testing::countAllocations = true;
  std::size_t items = 0;
  for (int i = 0; i < 30; ++i) {
    // The pointer swings between 600 and 630, so the content really moves in the counted frames
    // instead of resting.
    MoveTo({600.0f + static_cast<float>(i % 2) * 30, 960});
    Frames(1);
    items = Engine::UI::CollectDrawList().size();
  }
  // Counting stops before the checks, so that anything the test framework allocates is left out.
  Testing::countAllocations = false;
  EXPECT_EQ(Testing::allocations.load(), 0u);
  // 100 cells and 100 labels plus the gauge; the full count shows that the frames did their work.
  EXPECT_EQ(items, 201u);
  EXPECT_TRUE(scroll->IsDragging());
}

}  // namespace
