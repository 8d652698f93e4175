#pragma once
// The frame's input: the primary pointer (mouse or first finger), the number of
// touches and the keys that went down. Positions are pixels from the bottom-left
// corner of the screen. An input source (window events or a script) feeds it once per
// frame, in the frame's input phase.

#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/math_types.h"

namespace Engine {

// clang-format off
enum class KeyCode : int {
  None = 0,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Space, Return, Escape, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on

// The key's name in scripts: "0" … "9", "A" … "Z", "Space", "Return", "F11", ….
std::string_view KeyName(KeyCode key);
// The key named `name` (letters in either case), if any.
std::optional<KeyCode> KeyFromName(std::string_view name);

// One thing fed into Input in a frame: the unit of input scripts and recordings.
struct ScriptEvent {
  // Pause: the app is paused (or resumed) as when its window loses (regains) focus.
  // Error: an error is logged with `text`, as if the game had raised it.
  enum class Kind { PointerDown, PointerMove, PointerUp, Key, Touches, Pause, Error };
  long long frame = 0;
  Kind kind = Kind::Key;
  Vector2 position{0, 0};
  KeyCode key = KeyCode::None;
  int touches = 0;
  bool paused = false;
  std::string text;
};

class Input {
 public:
  // ---- reading ----
  // Button 0 is the primary pointer; other buttons are never pressed.
  static bool GetMouseButtonDown(int button) { return button == 0 && _pointerDown; }
  static bool GetMouseButton(int button) { return button == 0 && _pointerHeld; }
  static bool GetMouseButtonUp(int button) { return button == 0 && _pointerUp; }
  static Vector2 MousePosition() { return _pointerPosition; }
  static int TouchCount() { return _touchCount; }
  static bool GetKeyDown(KeyCode key) { return _keysDown.test(static_cast<std::size_t>(key)); }
  static bool AnyKeyDown() { return _keysDown.any(); }

  // ---- feeding (input sources) ----
  // Clears what happened last frame; held state carries over.
  static void BeginFrame();
  static void PointerDown(Vector2 position);
  static void PointerMove(Vector2 position);
  static void PointerUp(Vector2 position);
  static void SetTouchCount(int count);
  static void KeyDown(KeyCode key);
  // Forgets everything, held state included.
  static void Reset();
  // Hears every feeding call from now on, stamped with the frame it came in (a
  // recording); an empty function stops it.
  static void SetListener(std::function<void(const ScriptEvent&)> listener);

 private:
  static inline bool _pointerDown = false, _pointerHeld = false, _pointerUp = false;
  static inline Vector2 _pointerPosition{0, 0};
  static inline int _touchCount = 0;
  static inline std::bitset<static_cast<std::size_t>(KeyCode::Count)> _keysDown;
  static inline std::function<void(const ScriptEvent&)> _listener;
};

}  // namespace Engine
