#pragma once
// Turns the primary pointer of Engine::Input into UI events, once per frame in the
// input phase, after the input sources (it registers itself when the first canvas is
// enabled, after the sources the program added at start-up). It runs the same with or
// without a window, so scripted input presses buttons in headless runs.
//
// Per frame: lay out the canvases; on a press, hit-test and send pointer down (and
// potential drag); while held, once the pointer has moved DragThreshold pixels from
// the press, begin a drag (which cancels the click and ends the press with pointer up),
// then drag on every move; on release, pointer up to the object that took the press,
// a click when released over the same element, end drag when dragging. A press and a
// release in the same frame give both, in that order.
//
// Hits: the topmost raycast-target graphic under the pointer, in reverse draw order,
// skipping inactive objects, disabled graphics, branches of canvas groups that do not
// block raycasts, and what a RectMask2D clips away.
//
// Raw input is untouched: Engine::Input still reports every press to the game.
//
// The state dump carries a "ui" section: the number of clicks delivered, the path of the
// element clicked last ("Canvas/Panel/Retry") and whether the pointer is held.

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/math/math_types.h"
#include "engine/ui/event_interfaces.h"

namespace Engine {

class Graphic;

class EventSystem final : public RuntimeSystem {
 public:
  // Presses on the same element closer together than this (unscaled seconds) count up
  // the click count; at or beyond it the count starts again at 1.
  static constexpr double kDoubleClickTime = 0.3;

  // The one event system; registered with the runtime by the first enabled canvas.
  static EventSystem& Current();
  static void EnsureRegistered();

  // Pixels the pointer must move from the press before a drag begins.
  static float DragThreshold() { return _dragThreshold; }
  static void SetDragThreshold(float pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }
  // Whether a raycast target lies under the pointer now.
  static bool IsPointerOverGameObject();
  // The object of the topmost raycast-target graphic at a screen point, or null.
  static GameObject* RaycastAt(Vector2 screenPoint);
  // Forgets the pointer's press, drag and click history (tests, scene changes).
  static void ResetPointer();
  // While blocked the canvases are still laid out but no pointer event is sent (a scene
  // is loading); blocking ends the press under way.
  static void SetBlocked(bool blocked);
  static bool Blocked() { return _blocked; }

  void PollInput() override;

 private:
  void Press(Vector2 position);
  void Move(Vector2 position);
  void Release(Vector2 position);

  static inline float _dragThreshold = 10;
  static inline bool _registered = false;
  static inline bool _blocked = false;

  static inline long long _clicks = 0;
  static inline std::string _lastClickPath;

  PointerEventData _data;
  Vector2 _lastPosition{0, 0};
  bool _pressed = false;
  Ref<GameObject> _lastPress;  // the object that took the previous press, for click counts
};

}  // namespace Engine
