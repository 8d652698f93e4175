// Sizing and masking helpers on real UI elements: the mask's padding clips what lies
// below it, raw images flip, native sizes stay within their bounds.

#include "framework/util/ui_behaviour_extensions.h"

#include <gtest/gtest.h>

#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/canvas_draw.h"
#include "tests/engine/ui/ui_fixture.h"

namespace Quillfen::Util {
namespace {

using Engine::Vector2;
using Engine::Vector4;
using UBE = UIBehaviourExtensions;

// Checks the helpers at two levels: plain size arithmetic on vectors, then masks and raw images on
// a canvas. For the latter a test sets a fill, a flip or a size, reads the value stored on the
// component, and in places collects the draw list to see that it reaches the clip or the texture
// coordinates.
class UIBehaviourExtensionsTest : public Testing::UITest {};

TEST_F(UIBehaviourExtensionsTest, SizesStayWithinTheirBoundsKeepingTheirShape) {
  struct Case {
    bool max;
    Vector2 bound, value, expected;
  };
  // The maximum takes the smaller ratio: 100/400 against 100/200 gives 1/4, so 400 x 200 becomes
  // 100 x 50. The minimum takes the larger: 200/100 against 200/50 gives 4, so 100 x 50 becomes
  // 400 x 200. A zero or negative minimum asks for nothing, and a zero width stays zero.
  for (const Case c : {Case{true, {100, 100}, {400, 200}, {100, 50}},
                       Case{true, {100, 100}, {50, 20}, {50, 20}},
                       Case{true, {100, 100}, {100, 400}, {25, 100}},
                       Case{true, {0, 100}, {50, 20}, {0, 0}},
                       Case{false, {200, 200}, {100, 50}, {400, 200}},
                       Case{false, {0, 30}, {100, 10}, {300, 30}},
                       Case{false, {-5, 40}, {0, 10}, {0, 40}},
                       Case{false, {20, 20}, {100, 50}, {100, 50}}}) {
    // The helpers change the vector in place, so they work on a copy and the case keeps its input
    // for the message.
    Vector2 v = c.value;
    c.max ? UBE::CalcMaxSize(c.bound, v) : UBE::CalcMinSize(c.bound, v);
    EXPECT_EQ(v, c.expected) << (c.max ? "max " : "min ") << c.value.x << "x" << c.value.y;
  }
}

TEST_F(UIBehaviourExtensionsTest, FillPaddingRevealsTheMaskFromItsOrigin) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* viewport = MakeRect("Viewport", canvas, {500, 500}, {200, 100});
  auto* mask = viewport->GetGameObject()->AddComponent<Engine::RectMask2D>();
  MakeImage("Item", viewport, {0, 0}, {50, 50});
  using FO = UBE::FillOrigin;
  struct Case {
    FO origin;
    Vector4 padding;
  };
  // Padding runs left, bottom, right, top and holds what is hidden. A fill of 0.25 on a 200 wide
  // box hides 150: all on the right for Left, 75 on each side for Center.
  for (const Case c : {Case{FO::Left, {0, 0, 150, 0}}, Case{FO::Right, {150, 0, 0, 0}},
                       Case{FO::Top, {0, 75, 0, 0}}, Case{FO::Center, {75, 37.5f, 75, 37.5f}},
                       Case{FO::RightBottom, {150, 0, 0, 75}}}) {
    UBE::SetFill(mask, c.origin, 0.25f);
    EXPECT_EQ(mask->Padding(), c.padding) << static_cast<int>(c.origin);
  }
  // The loop ended on RightBottom, so the left fill is set again before drawing.
  UBE::SetFill(mask, FO::Left, 0.25f);
  const Engine::UIDrawList& list = Engine::UI::CollectDrawList();
  ASSERT_EQ(list.size(), 1u);
  // The left quarter of the 200 x 100 box centred at (500, 500) stays visible.
  EXPECT_EQ(list.begin()->clip, (Engine::Rect{400, 450, 50, 100}));

  // Half of the 200 width is hidden, split into 50 left and 50 right. The height stays fully
  // visible, with no negative padding despite the 2.
  UBE::SetPadding(mask, {0.5f, 1}, {0.5f, 2});
  EXPECT_EQ(mask->Padding(), Vector4(50, 0, 50, 0));
  UBE::SetFill(mask, static_cast<FO>(15), 0.5f);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[UIBehaviourExtensions.SetFill]"));
}

TEST_F(UIBehaviourExtensionsTest, RawImagesFlipAndSizeFromTheirTexture) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* raw = MakeRect("Raw", canvas, {100, 100}, {10, 10})->GetGameObject()->AddComponent<Engine::RawImage>();
  Vector2 size;
  EXPECT_FALSE(UBE::GetNativeSize(raw, size));
  EXPECT_EQ(size, Vector2(0, 0));
  UBE::SetUV(raw, UBE::UVType::FlipX);
  EXPECT_EQ(raw->UVRect(), UBE::UVFlipX);
  const Engine::UIDrawList& list = Engine::UI::CollectDrawList();
  ASSERT_EQ(list.size(), 1u);
  // The left edge reads texture coordinate 1 and the right edge 0, which mirrors the image.
  EXPECT_EQ(list.begin()->uv, Vector4(1, 0, 0, 1));
  UBE::SetUV(raw, static_cast<UBE::UVType>(7));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[UIBehaviourExtensions.SetUV]"));
  // An unknown type is logged and leaves the earlier flip in place.
  EXPECT_EQ(raw->UVRect(), UBE::UVFlipX);

  UBE::SetSize(raw, {64, 32});
  const auto* rt = raw->GetGameObject()->GetComponent<Engine::RectTransform>();
  EXPECT_EQ(rt->SizeDelta(), Vector2(64, 32));
  // Equal anchors make SizeDelta the real size, independent of the parent's.
  EXPECT_EQ(rt->AnchorMax(), rt->AnchorMin());
  // Only the width is switched on, so the height keeps its 32.
  UBE::SetPreferredSize(raw, true, false);  // no texture: a preferred size of 0
  EXPECT_EQ(rt->SizeDelta(), Vector2(0, 32));
}

}  // namespace
}  // namespace Quillfen::Util
