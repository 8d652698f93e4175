#pragma once
// Colour arithmetic on float colours (channels 0 … 1) and byte colours (0 … 255), and
// rich-text colouring. Where `isRGBA` is false alpha takes no part: the result's alpha
// is opaque for Lerp, LerpUnclamped, Min and Max, and the input's for Clamp and Clamp01.
// Byte results are truncated toward zero.

#include <string>
#include <string_view>

#include "engine/math/color32.h"
#include "engine/math/math_types.h"
#include "framework/util/named_colors.h"

namespace Quillfen::Util {

class ColorExtensions {
 public:
  ColorExtensions() = delete;

  static constexpr float Div3 = 0.33333334f;

  static Engine::Color Complementary(const Engine::Color& c);
  static Engine::Color32 Complementary(const Engine::Color32& c);
  // Per channel c1 + (c2 − c1) × t, t held to 0 … 1.
  static Engine::Color Lerp(const Engine::Color& c1, const Engine::Color& c2, float t,
                            bool isRGBA = true);
  static Engine::Color32 Lerp(const Engine::Color32& c1, const Engine::Color32& c2, float t,
                              bool isRGBA = true);
  static Engine::Color LerpUnclamped(const Engine::Color& c1, const Engine::Color& c2, float t,
                                     bool isRGBA = true);
  static Engine::Color32 LerpUnclamped(const Engine::Color32& c1, const Engine::Color32& c2,
                                       float t, bool isRGBA = true);
  // (largest + smallest of r, g, b) / 2.
  static float GetLightness(const Engine::Color& c);
  static std::uint8_t GetLightness(const Engine::Color32& c);
  // (r + g + b) × Div3.
  static float GetAverage(const Engine::Color& c);
  static std::uint8_t GetAverage(const Engine::Color32& c);
  // Weighted sums: 0.21 / 0.72 / 0.07; BT.709 0.2125 / 0.7154 / 0.0721; RMY 0.5 / 0.419 /
  // 0.081; Y 0.299 / 0.587 / 0.114.
  static float GetLuminosity(const Engine::Color& c);
  static float GetLuminosity_BT709(const Engine::Color& c);
  static float GetLuminosity_RMY(const Engine::Color& c);
  static float GetLuminosity_Y(const Engine::Color& c);
  static std::uint8_t GetLuminosity(const Engine::Color32& c);
  static std::uint8_t GetLuminosity_BT709(const Engine::Color32& c);
  static std::uint8_t GetLuminosity_RMY(const Engine::Color32& c);
  static std::uint8_t GetLuminosity_Y(const Engine::Color32& c);
  // The smallest or largest of r, g, b (and a when isRGBA).
  static float MinChannel(const Engine::Color& c, bool isRGBA = true);
  static float MaxChannel(const Engine::Color& c, bool isRGBA = true);
  static std::uint8_t MinChannel(const Engine::Color32& c, bool isRGBA = true);
  static std::uint8_t MaxChannel(const Engine::Color32& c, bool isRGBA = true);
  // Per-channel minimum or maximum.
  static Engine::Color Min(const Engine::Color& a, const Engine::Color& b, bool isRGBA = true);
  static Engine::Color Max(const Engine::Color& a, const Engine::Color& b, bool isRGBA = true);
  static Engine::Color32 Min(const Engine::Color32& a, const Engine::Color32& b,
                             bool isRGBA = true);
  static Engine::Color32 Max(const Engine::Color32& a, const Engine::Color32& b,
                             bool isRGBA = true);
  // Per channel: min when below it, else max when above it, else the value.
  static Engine::Color Clamp(const Engine::Color& c, const Engine::Color& min,
                             const Engine::Color& max, bool isRGBA = true);
  static Engine::Color32 Clamp(const Engine::Color32& c, const Engine::Color32& min,
                               const Engine::Color32& max, bool isRGBA = true);
  static Engine::Color Clamp01(const Engine::Color& c, bool isRGBA = true);

  // "<color=#rrggbb>s</color>"; `color` may carry its "#" or not.
  static std::string WithColor(std::string_view s, std::string_view color);

#define QUILLFEN_DECLARE_NAMED_COLOR(Name, Hex) static std::string Name(std::string_view s);
  QUILLFEN_NAMED_COLORS(QUILLFEN_DECLARE_NAMED_COLOR)
#undef QUILLFEN_DECLARE_NAMED_COLOR
};

}  // namespace Quillfen::Util
