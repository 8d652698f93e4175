// The extension helper families: colours, anchors and pivots, text, random enum values,
// buffered values and routine bookkeeping.

#include <gmock/gmock.h>

#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "framework/util/behaviour_extensions.h"
#include "framework/util/buffered_value.h"
#include "framework/util/color_extensions.h"
#include "framework/util/enum_util.h"
#include "framework/util/string_extensions.h"
#include "framework/util/transform_extensions.h"
#include "tests/support/engine_fixture.h"

namespace Quillfen::Util {
// With a single value, ignoring it leaves nothing to draw from, which the random test below relies
// on.
enum class OnlyOne { Single = 0 };
enum class Suit { Hearts = 0, Spades = 1, Clubs = 2, Diamonds = 3 };
}  // namespace Quillfen::Util
// Used at global scope, between the two namespace blocks, hence the fully qualified type names.
ENGINE_ENUM_NAMES(Quillfen::Util::OnlyOne, "Single");
ENGINE_ENUM_NAMES(Quillfen::Util::Suit, "Hearts", "Spades", "Clubs", "Diamonds");

namespace Quillfen::Util {
namespace {

using Engine::Color;
using Engine::Color32;
using CE = ColorExtensions;

class ExtensionHelpersTest : public Testing::EngineTest {};

TEST_F(ExtensionHelpersTest, ColourArithmetic) {
  const Color black = Color::Black(), white = Color::White();
  EXPECT_EQ(CE::Lerp(black, white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_EQ(CE::Lerp(black, white, 2), white);
  // Without clamping, each channel runs on to 0 + 2 * 1 = 2, while alpha stays 1 because both ends
  // have 1.
  EXPECT_EQ(CE::LerpUnclamped(black, white, 2), Color(2, 2, 2, 1));
  // The last argument leaves alpha out of the blend and makes the result opaque, even though both
  // inputs have alpha 0.
  EXPECT_EQ(CE::Lerp(Color(0, 0, 0, 0), Color(1, 1, 1, 0), 0.5f, false).a, 1);
  EXPECT_FLOAT_EQ(CE::GetLightness(Color(1, 0.5f, 0)), 0.5f);
  // The mean of the largest and smallest channel, (255 + 0) / 2 = 127.5, loses its fraction.
  EXPECT_EQ(CE::GetLightness(Color32(255, 128, 0)), 127);
  // Each colour channel becomes 255 minus itself, 255 - 10 = 245 and so on, and alpha is carried
  // over.
  EXPECT_EQ(CE::Complementary(Color32(10, 200, 255, 77)), Color32(245, 55, 0, 77));
  EXPECT_EQ(CE::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f),
            Color32(127, 127, 127, 127));
  // Alpha counts as a channel unless the second argument is false, so 0.9 wins here and 0.4 below.
  EXPECT_EQ(CE::MaxChannel(Color(0.2f, 0.4f, 0.1f, 0.9f)), 0.9f);
  EXPECT_EQ(CE::MaxChannel(Color(0.2f, 0.4f, 0.1f, 0.9f), false), 0.4f);
  EXPECT_EQ(CE::Min(Color32(10, 20, 30, 40), Color32(30, 10, 20, 50), false),
            Color32(10, 10, 20, 255));
  // Here false leaves alpha as it was, 3, where Lerp and Min set it to full.
  EXPECT_EQ(CE::Clamp01(Color(2, -1, 0.5f, 3), false), Color(1, 0, 0.5f, 3));
  EXPECT_EQ(CE::GetAverage(Color32(30, 60, 90)), 60);
  // White must come out as 255; weights that add up to slightly less, or a careless cut to an
  // integer, would give 254.
  EXPECT_EQ(CE::GetLuminosity_Y(Color32(255, 255, 255)), 255);
}

TEST_F(ExtensionHelpersTest, RichTextColours) {
  EXPECT_EQ(CE::WithColor("Hi", "ff0000"), "<color=#ff0000>Hi</color>");
  // A leading # is accepted and not doubled in the tag.
  EXPECT_EQ(CE::WithColor("Hi", "#ff0000"), "<color=#ff0000>Hi</color>");
  EXPECT_EQ(CE::Red("안녕"), "<color=#ff0000>안녕</color>");
  EXPECT_EQ(CE::DeepPink("x"), "<color=#ff1493>x</color>");
  EXPECT_EQ(CE::Moccasian("x"), "<color=#ffe4b5>x</color>");
  EXPECT_EQ(CE::PapyaWhip("x"), "<color=#ffefd5>x</color>");
  EXPECT_EQ(CE::Charteuse("x"), "<color=#7fff00>x</color>");
  // The colour list is a macro that applies its argument to each entry, so passing an increment
  // counts them. Adding or removing a colour means changing the 139 below.
  int named = 0;
#define QUILLFEN_COUNT_COLOR(Name, Hex) ++named;
  QUILLFEN_NAMED_COLORS(QUILLFEN_COUNT_COLOR)
#undef QUILLFEN_COUNT_COLOR
  EXPECT_EQ(named, 139);
}

TEST_F(ExtensionHelpersTest, AnchorsAndPivotsFollowTheirTables) {
  auto* rect = Engine::GameObject::Create("Rect")->AddComponent<Engine::RectTransform>();
  using AT = TransformExtensions::AnchorType;
  // The expected corners of the anchor box, with y growing upwards, so the top edge is y = 1.
  // Equal corners pin a point; a stretch type spans the axis on which they differ.
  struct Case {
    AT type;
    Engine::Vector2 min, max;
  };
  for (const Case c : {Case{AT::LeftTop, {0, 1}, {0, 1}}, Case{AT::CenterMiddle, {0.5f, 0.5f}, {0.5f, 0.5f}},
                       Case{AT::RightBottom, {1, 0}, {1, 0}}, Case{AT::CenterStretch, {0.5f, 0}, {0.5f, 1}},
                       Case{AT::TopStretch, {0, 1}, {1, 1}}, Case{AT::FullStretch, {0, 0}, {1, 1}}}) {
    TransformExtensions::SetAnchor(rect, c.type);
    EXPECT_EQ(rect->AnchorMin(), c.min) << static_cast<int>(c.type);
    EXPECT_EQ(rect->AnchorMax(), c.max) << static_cast<int>(c.type);
  }
  // A type outside the table is logged and leaves the anchors from the last loop case,
  // FullStretch, in place.
  TransformExtensions::SetAnchor(rect, static_cast<AT>(16));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[TransformExtensions.SetAnchor]"));
  EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(1, 1));
  TransformExtensions::SetPivot(rect, TransformExtensions::PivotType::LeftBottom);
  EXPECT_EQ(rect->Pivot(), Engine::Vector2(0, 0));
  TransformExtensions::SetPivot(rect, static_cast<TransformExtensions::PivotType>(-1));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[TransformExtensions.SetPivot]"));
}

TEST_F(ExtensionHelpersTest, LookingAboutTheVerticalAxis) {
  Engine::Transform* tf = Engine::GameObject::Create("Looker")->GetTransform();
  // The angle runs from forward (+z) towards +x, and the height is ignored: x = 1, z = 0 gives 90
  // whatever y is.
  EXPECT_FLOAT_EQ(TransformExtensions::LookAngle_OnlyYAxis(tf, Engine::Vector3(1, 5, 0)), 90);
  EXPECT_FLOAT_EQ(TransformExtensions::LookAngle_OnlyYAxis(tf, Engine::Vector3(0, -3, -1)), 180);
  // An offset of x = -1, z = 1 is -45 degrees, read back as 315. The target's height of 9 must not
  // tilt the object, so the x angle stays 0.
  TransformExtensions::LookAt_OnlyYAxis(tf, Engine::Vector3(-1, 9, 1));
  EXPECT_NEAR(tf->EulerAngles().y, 315, 1e-3);
  EXPECT_NEAR(tf->EulerAngles().x, 0, 1e-3);
}

TEST_F(ExtensionHelpersTest, TextOnKoreanAndEmoji) {
  // The default limit is 7, and the dots are added on top of it.
  EXPECT_EQ(StringExtensions::Short("abcdefghij"), "abcdefg...");
  EXPECT_EQ(StringExtensions::Short("abc"), "abc");
  // The limit counts UTF-16 units, not UTF-8 bytes, so three Korean syllables fit although they
  // take nine bytes.
  EXPECT_EQ(StringExtensions::Short("가나다라마바사아자", 3), "가나다...");
  // "ab" and three emoji are 8 units: a cut at 3 would split the first emoji.
  EXPECT_EQ(StringExtensions::Short("ab😀😀😀", 3), "ab...");
  EXPECT_EQ(StringExtensions::Short("ab😀😀😀", 4), "ab😀...");
  // ASCII stays as it is and the rest becomes UTF-16 escapes. U+1F600 lies above 0xFFFF and needs
  // two: 0xF600 remains after subtracting 0x10000, and its upper and lower ten bits give d83d and
  // de00.
  EXPECT_EQ(StringExtensions::UTF8("A가😀"), "A\\uac00\\ud83d\\ude00");
  EXPECT_EQ(StringExtensions::Unicode("한글 ok"), "한글 ok");
  EXPECT_EQ(StringExtensions::ConvertClassString("item_shop_button"), "ItemShopButton");
  EXPECT_EQ(StringExtensions::Join({"a", "b", "c"}), "a,b,c");
  EXPECT_EQ(StringExtensions::Join({}, "-"), "");
  EXPECT_EQ(StringExtensions::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(StringExtensions::Md5Sum("The quick brown fox jumps over the lazy dog"),
            "9e107d9d372bb6826bd81d3542a419d6");
  const std::string b64 = StringExtensions::EncodeToBase64("러너 😀");
  EXPECT_EQ(StringExtensions::DecodeFromBase64(b64), "러너 😀");
  // Malformed input gives an empty string and a logged error, not an exception.
  EXPECT_EQ(StringExtensions::DecodeFromBase64("@@not base64"), "");
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[StringExtensions.DecodeFromBase64]"));
}

TEST_F(ExtensionHelpersTest, RandomEnumValuesAvoidWhatIsIgnored) {
  // A fixed seed makes the draws the same on each run.
  Engine::Random::InitState(3);
  for (int i = 0; i < 50; ++i) {
    EXPECT_NE(EnumUtil::GetRandomValueWithIgnoreValue(Suit::Clubs), Suit::Clubs);
    const Suit s = EnumUtil::GetRandomValueWithIgnoreValues<Suit>({Suit::Hearts, Suit::Spades});
    EXPECT_TRUE(s == Suit::Clubs || s == Suit::Diamonds);
  }
  EXPECT_TRUE(logs.empty());
  // With every value ignored, the call logs an error and still returns a valid enumerator.
  EXPECT_EQ(EnumUtil::GetRandomValueWithIgnoreValue(OnlyOne::Single), OnlyOne::Single);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[EnumUtil.GetRandomValue] 해당 enum 은 값이 하나도 없습니다."));
}

TEST_F(ExtensionHelpersTest, BufferedValueMarksRealChangesOnly) {
  // A new value counts as changed until it is confirmed, so a first read is treated as an update.
  BufferedValue<int> v(5);
  EXPECT_TRUE(v.IsChanged());
  EXPECT_EQ(v.ToString(), "5, True");
  EXPECT_EQ(v.Confirm(), 5);
  EXPECT_FALSE(v.IsChanged());
  // Setting an equal value does not raise the flag again.
  v.SetValue(5);
  EXPECT_FALSE(v.IsChanged());
  v.SetValue(6);
  EXPECT_TRUE(v.IsChanged());
  EXPECT_EQ(v.ToString(), "6, True");
}

struct Looper : Engine::Component {
  int steps = 0;
  Engine::Routine Co_Count() {
    for (;;) {
      // Counted before the wait, so starting the routine already adds one step.
      ++steps;
      co_await Engine::NextFrame{};
    }
  }
};

TEST_F(ExtensionHelpersTest, SwappingRoutinesStopsTheOldOne) {
  auto* looper = Engine::GameObject::Create("Looper")->AddComponent<Looper>();
  Engine::RoutineHandle handle;
  BehaviourExtensions::SwapCoroutine(looper, handle, looper->Co_Count());
  // Keeps a copy of the handle, because the next swap overwrites the original and the old routine
  // could no longer be asked about.
  const Engine::RoutineHandle first = handle;
  BehaviourExtensions::SwapCoroutine(looper, handle, looper->Co_Count());
  EXPECT_FALSE(Engine::Routines::IsRunning(first));
  EXPECT_TRUE(Engine::Routines::IsRunning(handle));
  Frames(3);
  // Each start ran one step at once, and only the second routine went on for three frames. Had the
  // first survived, the count would be 8.
  EXPECT_EQ(looper->steps, 2 + 3);
  BehaviourExtensions::ReleaseCoroutine(looper, handle);
  EXPECT_FALSE(handle);
  Frames(2);
  EXPECT_EQ(looper->steps, 5);
}

}  // namespace
}  // namespace Quillfen::Util
