/*
 * Does colour arithmetic on float and byte colours, and wraps text in colour tags. The public
 * overloads are mostly thin: they choose the channel type, weights or clamping and pass the work
 * to the helpers in the unnamed namespace. Byte results computed in float go through ToByte, so
 * they are truncated, not rounded. With isRGBA false, blends and the two-colour Min and Max return
 * an opaque colour, while clamps keep the input's alpha.
 */
#include "framework/util/color_extensions.h"

#include <algorithm>

namespace Quillfen::Util {

using Engine::Color;
using Engine::Color32;

namespace {

float Clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// t is used as given, so the caller decides whether it is clamped; a t outside 0 … 1 extrapolates
// beyond a or b.
Color LerpChannels(const Color& a, const Color& b, float t, bool isRGBA) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          isRGBA ? a.a + (b.a - a.a) * t : 1.0f};
}

// A byte channel from a float, truncated toward zero and held to the byte's range.
std::uint8_t ToByte(float v) {
  // Written as a negated test so that NaN also ends up as 0. Both range checks must come before
  // the cast, because converting an out-of-range float to an integer type is undefined.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}

Color32 LerpBytes(const Color32& a, const Color32& b, float t, bool isRGBA) {
  const auto mix = [t](std::uint8_t x, std::uint8_t y) {
    // The difference is taken in float, so it can be negative: from 20 to 10 at t = 0.25 gives
    // 17.5, stored as 17. Unclamped, 100 to 200 at t = 2 gives 300, held to 255.
    return ToByte(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), isRGBA ? mix(a.a, b.a) : std::uint8_t{255}};
}

// The weighted sum is truncated once, at the end: pure red (255, 0, 0) with wr = 0.21 gives 53.55,
// stored as 53.
std::uint8_t Weighted(const Color32& c, float wr, float wg, float wb) {
  return ToByte(wr * c.r + wg * c.g + wb * c.b);
}

// Applies pick to each pair of channels. The type of opaque follows from C and is not deduced from
// the argument; callers pass full opacity in that type's scale, 1.0f or 255.
template <class C, class F>
C PerChannel(const C& a, const C& b, bool isRGBA, F pick, decltype(C::a) opaque) {
  return {pick(a.r, b.r), pick(a.g, b.g), pick(a.b, b.b), isRGBA ? pick(a.a, b.a) : opaque};
}

// V can't be deduced from the arguments, so callers name it. It has to be the channel type itself,
// since std::min needs both arguments to be of one type.
template <class C, class V>
V MinOf(const C& c, bool isRGBA) {
  V v = std::min({c.r, c.g, c.b});
  return isRGBA ? std::min(v, c.a) : v;
}
template <class C, class V>
V MaxOf(const C& c, bool isRGBA) {
  V v = std::max({c.r, c.g, c.b});
  return isRGBA ? std::max(v, c.a) : v;
}

template <class C>
C ClampChannels(const C& c, const C& min, const C& max, bool isRGBA) {
  // The lower bound is tested first, so if a min channel exceeds its max, values below min become
  // min and the others become max.
  const auto clamp = [](auto v, auto lo, auto hi) { return v < lo ? lo : (v > hi ? hi : v); };
  return {clamp(c.r, min.r, max.r), clamp(c.g, min.g, max.g), clamp(c.b, min.b, max.b),
          isRGBA ? clamp(c.a, min.a, max.a) : c.a};
}

}  // namespace

Color ColorExtensions::Complementary(const Color& c) { return {1 - c.r, 1 - c.g, 1 - c.b, c.a}; }
// The subtraction is done in int, hence the casts; each result stays within 0 … 255. For example,
// (255, 0, 100) becomes (0, 255, 155), with alpha kept.
Color32 ColorExtensions::Complementary(const Color32& c) {
  return {static_cast<std::uint8_t>(255 - c.r), static_cast<std::uint8_t>(255 - c.g),
          static_cast<std::uint8_t>(255 - c.b), c.a};
}

Color ColorExtensions::Lerp(const Color& c1, const Color& c2, float t, bool isRGBA) {
  return LerpChannels(c1, c2, Clamp01f(t), isRGBA);
}
Color32 ColorExtensions::Lerp(const Color32& c1, const Color32& c2, float t, bool isRGBA) {
  return LerpBytes(c1, c2, Clamp01f(t), isRGBA);
}
// Skips the clamp on t, so float channels may leave 0 … 1; the byte overload still holds its
// results to 0 … 255.
Color ColorExtensions::LerpUnclamped(const Color& c1, const Color& c2, float t, bool isRGBA) {
  return LerpChannels(c1, c2, t, isRGBA);
}
Color32 ColorExtensions::LerpUnclamped(const Color32& c1, const Color32& c2, float t,
                                       bool isRGBA) {
  return LerpBytes(c1, c2, t, isRGBA);
}

// The midpoint of the largest and smallest of r, g and b; alpha is left out by passing false.
float ColorExtensions::GetLightness(const Color& c) {
  return (MaxOf<Color, float>(c, false) + MinOf<Color, float>(c, false)) / 2;
}
std::uint8_t ColorExtensions::GetLightness(const Color32& c) {
  // Added as int because two bytes can reach 510. For (200, 100, 50) the sum is 250 and the result
  // 125; an odd sum rounds down.
  const int sum = MaxOf<Color32, std::uint8_t>(c, false) + MinOf<Color32, std::uint8_t>(c, false);
  return static_cast<std::uint8_t>(sum >> 1);
}
float ColorExtensions::GetAverage(const Color& c) { return (c.r + c.g + c.b) * Div3; }
std::uint8_t ColorExtensions::GetAverage(const Color32& c) {
  // The three bytes are summed as int, up to 765, before the conversion to float, so the sum can't
  // wrap.
  return ToByte(static_cast<float>(c.r + c.g + c.b) * Div3);
}

// The luminosity variants differ only in their channel weights. Each set adds up to 1, so a grey
// keeps its level apart from float rounding, and the byte overloads must use the same weights as
// the float ones.
float ColorExtensions::GetLuminosity(const Color& c) { return 0.21f * c.r + 0.72f * c.g + 0.07f * c.b; }
float ColorExtensions::GetLuminosity_BT709(const Color& c) {
  return 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b;
}
float ColorExtensions::GetLuminosity_RMY(const Color& c) {
  return 0.5f * c.r + 0.419f * c.g + 0.081f * c.b;
}
float ColorExtensions::GetLuminosity_Y(const Color& c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
std::uint8_t ColorExtensions::GetLuminosity(const Color32& c) { return Weighted(c, 0.21f, 0.72f, 0.07f); }
std::uint8_t ColorExtensions::GetLuminosity_BT709(const Color32& c) {
  return Weighted(c, 0.2125f, 0.7154f, 0.0721f);
}
std::uint8_t ColorExtensions::GetLuminosity_RMY(const Color32& c) {
  return Weighted(c, 0.5f, 0.419f, 0.081f);
}
std::uint8_t ColorExtensions::GetLuminosity_Y(const Color32& c) {
  return Weighted(c, 0.299f, 0.587f, 0.114f);
}

float ColorExtensions::MinChannel(const Color& c, bool isRGBA) { return MinOf<Color, float>(c, isRGBA); }
float ColorExtensions::MaxChannel(const Color& c, bool isRGBA) { return MaxOf<Color, float>(c, isRGBA); }
std::uint8_t ColorExtensions::MinChannel(const Color32& c, bool isRGBA) {
  return MinOf<Color32, std::uint8_t>(c, isRGBA);
}
std::uint8_t ColorExtensions::MaxChannel(const Color32& c, bool isRGBA) {
  return MaxOf<Color32, std::uint8_t>(c, isRGBA);
}

Color ColorExtensions::Min(const Color& a, const Color& b, bool isRGBA) {
  return PerChannel(a, b, isRGBA, [](float x, float y) { return std::min(x, y); }, 1.0f);
}
Color ColorExtensions::Max(const Color& a, const Color& b, bool isRGBA) {
  return PerChannel(a, b, isRGBA, [](float x, float y) { return std::max(x, y); }, 1.0f);
}
Color32 ColorExtensions::Min(const Color32& a, const Color32& b, bool isRGBA) {
  return PerChannel(a, b, isRGBA, [](std::uint8_t x, std::uint8_t y) { return std::min(x, y); },
                    std::uint8_t{255});
}
Color32 ColorExtensions::Max(const Color32& a, const Color32& b, bool isRGBA) {
  return PerChannel(a, b, isRGBA, [](std::uint8_t x, std::uint8_t y) { return std::max(x, y); },
                    std::uint8_t{255});
}

Color ColorExtensions::Clamp(const Color& c, const Color& min, const Color& max, bool isRGBA) {
  return ClampChannels(c, min, max, isRGBA);
}
Color32 ColorExtensions::Clamp(const Color32& c, const Color32& min, const Color32& max,
                               bool isRGBA) {
  return ClampChannels(c, min, max, isRGBA);
}
Color ColorExtensions::Clamp01(const Color& c, bool isRGBA) {
  // With isRGBA false the alpha passes through unclamped, even when it lies outside 0 … 1.
  return ClampChannels(c, Color(0, 0, 0, 0), Color(1, 1, 1, 1), isRGBA);
}

std::string ColorExtensions::WithColor(std::string_view s, std::string_view color) {
  std::string out = "<color=";
  // Adds the # only when it is absent, so "FF0000" and "#FF0000" both give "<color=#FF0000>".
  // Neither the colour nor the text is checked or escaped.
  if (!color.starts_with('#')) out += '#';
  out += color;
  out += '>';
  out += s;
  out += "</color>";
  return out;
}

// Defines one wrapper per entry of the colour list. Hex must be a string literal without the #,
// because it is joined to "#" by literal concatenation.
#define QUILLFEN_DEFINE_NAMED_COLOR(Name, Hex) \
  std::string ColorExtensions::Name(std::string_view s) { return WithColor(s, "#" Hex); }
QUILLFEN_NAMED_COLORS(QUILLFEN_DEFINE_NAMED_COLOR)
#undef QUILLFEN_DEFINE_NAMED_COLOR

}  // namespace Quillfen::Util
