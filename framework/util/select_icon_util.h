#pragma once
// Scene-view icons of the development environment ("sv_label_{0}" label icons,
// "sv_icon_dot{0}_pix16_gizmo" dot icons). The running program has no scene view, so
// setting or removing an icon does nothing; the names are there for tools.

#include <string>
#include <string_view>

namespace Engine {
class GameObject;
}

namespace Quillfen::Util {

class SelectIconUtil {
 public:
  SelectIconUtil() = delete;

  enum class LabelIcon : int { Gray = 0, Blue, Teal, Green, Yellow, Orange, Red, Purple };
  enum class ShapeIcon : int {
    CircleGray = 0, CircleBlue, CircleTeal, CircleGreen, CircleYellow, CircleOrange,
    CircleRed, CirclePurple, DiamondGray, DiamondBlue, DiamondTeal, DiamondGreen,
    DiamondYellow, DiamondOrange, DiamondRed, DiamondPurple
  };

  static void SetIcon(Engine::GameObject*, LabelIcon) {}
  static void SetIcon(Engine::GameObject*, std::string_view /*contentName*/) {}
  static void SetIcon(Engine::GameObject*, ShapeIcon) {}
  static void RemoveIcon(Engine::GameObject*) {}
  static void SetIconForObject(Engine::GameObject*, std::string_view /*icon*/) {}

  // "sv_label_{0}" and "sv_icon_dot{0}_pix16_gizmo" with the icon's number.
  static std::string IconName(LabelIcon icon) {
    return "sv_label_" + std::to_string(static_cast<int>(icon));
  }
  static std::string IconName(ShapeIcon icon) {
    return "sv_icon_dot" + std::to_string(static_cast<int>(icon)) + "_pix16_gizmo";
  }
};

}  // namespace Quillfen::Util
