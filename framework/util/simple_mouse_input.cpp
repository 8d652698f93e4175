/*
 * Turns polled button and pointer state into a press, hold and release sequence. The pressed flag
 * picks the branch of each poll: while it is clear only a new button-down counts, and once set the
 * position, the delta and then the button are read.
 */
#include "framework/util/simple_mouse_input.h"

#include "engine/input/input.h"

namespace Quillfen::Util {

SimpleMouseInput::SimpleMouseInput() = default;

void SimpleMouseInput::Init(Callback onMouseDown, Callback onMouseMove, Callback onMouseUp) {
  _onMouseDown = std::move(onMouseDown);
  _onMouseMove = std::move(onMouseMove);
  _onMouseUp = std::move(onMouseUp);
  _isPressed = false;
}

Engine::Vector3 SimpleMouseInput::PointerPosition() {
  const Engine::Vector2 p = Engine::Input::MousePosition();
  return {p.x, p.y, 0};
}

void SimpleMouseInput::Update() {
  const Callback* callback = nullptr;
  if (!_isPressed) {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    _isPressed = true;
    _firstDownPosition = _lastMousePosition = PointerPosition();
    _delta = {0, 0, 0};
    callback = &_onMouseDown;
  } else {
    // The position is read before the button, so the release frame moves too.
    const Engine::Vector3 old = _lastMousePosition;
    _lastMousePosition = PointerPosition();
    _delta = _lastMousePosition - old;
    if (Engine::Input::GetMouseButton(0)) {
      callback = &_onMouseMove;
    } else {
      _isPressed = false;
      callback = &_onMouseUp;
    }
  }
  // Runs last, when position, delta and flag are already updated, so a callback can read them. An
  // empty one is skipped.
  if (*callback) (*callback)(_lastMousePosition);
}

void SimpleMouseInput::ReleaseMouse() {
  _isPressed = false;
}

}  // namespace Quillfen::Util
