#pragma once
// Immediate-mode screen labels, drawn over everything at the end of the frame's
// drawing. A component registers a drawing callback (its OnGUI) and calls
// GUI::Label from it; the callback runs every frame while its component is enabled
// on an active object. Label rectangles are in pixels from the screen's top-left
// corner, y down, as immediate-mode layouts measure them.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math_types.h"
#include "engine/render/ui_draw_list.h"

namespace Engine {

class Component;

struct GUIStyle {
  int fontSize = 14;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor = Color::White();
  bool wordWrap = true;  // false: one line that runs past the rectangle's right edge
};

struct GuiLabel {
  Rect position;  // from the top-left corner, y down
  std::string text;
  GUIStyle style;
};

class GUI {
 public:
  // ---- drawing (from an OnGUI callback) ----
  static void Label(Rect position, std::string_view text, const GUIStyle& style);
  static void Label(Rect position, std::string_view text) { Label(position, text, GUIStyle{}); }

  // ---- callbacks ----
  // Runs `onGui` every frame while `owner` is enabled on an active object; it is
  // dropped when the owner is destroyed. Returns an id for RemoveOnGUI.
  static int AddOnGUI(Component& owner, std::function<void()> onGui);
  static void RemoveOnGUI(int id);

  // ---- for the render system ----
  // Runs the callbacks and returns this frame's labels, in the order they were made.
  static std::span<const GuiLabel> RunCallbacks();
  // Forgets every callback and label (tests).
  static void Reset();

 private:
  struct Callback {
    int id;
    Ref<Component> owner;
    std::function<void()> onGui;
  };
  static inline std::vector<Callback> _callbacks;
  static inline std::vector<Callback> _added;  // during a run, joined after it
  static inline bool _running = false;
  static inline std::vector<GuiLabel> _labels;
  static inline std::size_t _count = 0;  // labels in use this frame
  static inline int _nextId = 1;
};

}  // namespace Engine
