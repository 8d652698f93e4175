/*
 * Keeps the frame's input state in Input's static members and maps key codes to names and back. A
 * feeding call tells the listener first, then changes the state that the getters read. BeginFrame
 * must run before a frame's feeding calls, because it clears the press and release edges and the
 * key set, while the held flag, position and touch count carry over.
 */
#include "engine/input/input.h"

#include <array>
#include <cctype>
#include <string>

#include "engine/core/time.h"

namespace Engine {
namespace {

// clang-format off
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kNames = {
    "None", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Space", "Return", "Escape", "Backspace", "Tab", "Left", "Right", "Up", "Down",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on

void Tell(const std::function<void(const ScriptEvent&)>& listener, ScriptEvent::Kind kind,
          Vector2 position, KeyCode key = KeyCode::None, int touches = 0) {
  if (listener) listener({Time::FrameCount(), kind, position, key, touches, false, {}});
}

}  // namespace

std::string_view KeyName(KeyCode key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kNames.size() ? kNames[i] : "None";
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
  std::string wanted(name);
  // Only a one-character name is folded to upper case: "a" finds A, but "space" does not find
  // Space.
  if (wanted.size() == 1)
    wanted[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(wanted[0])));
  // Starts past index 0, so "None" is not found as a key.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == wanted) return static_cast<KeyCode>(i);
  return std::nullopt;
}

void Input::BeginFrame() {
  _pointerDown = _pointerUp = false;
  _keysDown.reset();
}

void Input::PointerDown(Vector2 position) {
  Tell(_listener, ScriptEvent::Kind::PointerDown, position);
  _pointerPosition = position;
  // A second press while held makes no new edge; a press and release within one frame leave both
  // edges set and the pointer not held.
  if (!_pointerHeld) _pointerDown = true;
  _pointerHeld = true;
}

void Input::PointerMove(Vector2 position) {
  Tell(_listener, ScriptEvent::Kind::PointerMove, position);
  _pointerPosition = position;
}

void Input::PointerUp(Vector2 position) {
  Tell(_listener, ScriptEvent::Kind::PointerUp, position);
  _pointerPosition = position;
  if (_pointerHeld) _pointerUp = true;
  _pointerHeld = false;
}

void Input::SetTouchCount(int count) {
  count = count < 0 ? 0 : count;
  // Touch sources repeat the count with every finger event; only a change is news.
  if (count != _touchCount) Tell(_listener, ScriptEvent::Kind::Touches, {}, KeyCode::None, count);
  _touchCount = count;
}

void Input::KeyDown(KeyCode key) {
  // Count is also the size of _keysDown, so set() would throw std::out_of_range for it.
  if (key == KeyCode::None || key == KeyCode::Count) return;
  Tell(_listener, ScriptEvent::Kind::Key, {}, key);
  _keysDown.set(static_cast<std::size_t>(key));
}

// The listener stays set and is not told.
void Input::Reset() {
  BeginFrame();
  _pointerHeld = false;
  _pointerPosition = {0, 0};
  _touchCount = 0;
}

void Input::SetListener(std::function<void(const ScriptEvent&)> listener) {
  _listener = std::move(listener);
}

}  // namespace Engine
