#pragma once
// Turning about the vertical axis only, and anchor and pivot presets for UI rectangles.

#include <array>
#include <utility>

#include "engine/math/math_types.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine

namespace Quillfen::Util {

class TransformExtensions {
 public:
  TransformExtensions() = delete;

  enum class AnchorType : int {
    LeftTop = 0, LeftMiddle = 1, LeftBottom = 2, CenterTop = 3, CenterMiddle = 4,
    CenterBottom = 5, RightTop = 6, RightMiddle = 7, RightBottom = 8, LeftStretch = 9,
    CenterStretch = 10, RightStretch = 11, TopStretch = 12, MiddleStretch = 13,
    BottomStretch = 14, FullStretch = 15
  };
  enum class PivotType : int {
    LeftTop = 0, LeftMiddle = 1, LeftBottom = 2, CenterTop = 3, CenterMiddle = 4,
    CenterBottom = 5, RightTop = 6, RightMiddle = 7, RightBottom = 8
  };

  static constexpr Engine::Vector2 ZeroHalf{0, 0.5f};
  static constexpr Engine::Vector2 HalfOne{0.5f, 1};
  static constexpr Engine::Vector2 Half{0.5f, 0.5f};
  static constexpr Engine::Vector2 HalfZero{0.5f, 0};
  static constexpr Engine::Vector2 OneHalf{1, 0.5f};

  // Anchor minimum and maximum of each AnchorType, and the point of each PivotType.
  static const std::array<std::pair<Engine::Vector2, Engine::Vector2>, 16> AnchorJob;
  static const std::array<Engine::Vector2, 9> PivotJob;

  // Degrees about the vertical axis from `tf` towards `target`: atan2(dx, dz).
  static float LookAngle_OnlyYAxis(const Engine::Transform* tf, const Engine::Transform* target);
  static float LookAngle_OnlyYAxis(const Engine::Transform* tf, Engine::Vector3 target);
  // Turns `tf` to face `target` about the vertical axis only.
  static void LookAt_OnlyYAxis(Engine::Transform* tf, const Engine::Transform* target);
  static void LookAt_OnlyYAxis(Engine::Transform* tf, Engine::Vector3 target);

  // Anchors (0, 0)–(1, 1), no size offset, at the anchors.
  static void SetFullStretch(Engine::RectTransform* rect);
  // Sets only the anchors; a type outside the table is refused with a message.
  static void SetAnchor(Engine::RectTransform* rect, AnchorType type);
  static void SetAnchor(Engine::RectTransform* rect, Engine::Rect r);
  static void SetPivot(Engine::RectTransform* rect, PivotType type);
};

}  // namespace Quillfen::Util
