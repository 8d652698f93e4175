#pragma once
// Reads the primary pointer (the left mouse button or the first finger) once per
// Update and reports a press, every later frame of the hold, and the release through
// three callbacks. A plain object: its owner decides how often it is polled.

#include <functional>

#include "engine/math/math_types.h"

namespace Quillfen::Util {

class SimpleMouseInput {
 public:
  using Callback = std::function<void(Engine::Vector3)>;

  SimpleMouseInput();
  // Keeps the callbacks (any may be empty) and forgets a press in progress.
  void Init(Callback onMouseDown, Callback onMouseMove, Callback onMouseUp);
  // One poll; at most one callback.
  void Update();
  // Ends a press without a release callback; the next poll waits for a new press.
  void ReleaseMouse();

  Engine::Vector3 FirstDownPosition() const { return _firstDownPosition; }
  void SetFirstDownPosition(Engine::Vector3 p) { _firstDownPosition = p; }
  Engine::Vector3 LastMousePosition() const { return _lastMousePosition; }
  void SetLastMousePosition(Engine::Vector3 p) { _lastMousePosition = p; }
  Engine::Vector3 Delta() const { return _delta; }
  void SetDelta(Engine::Vector3 d) { _delta = d; }
  Engine::Vector3 MoveDistance() const { return _lastMousePosition - _firstDownPosition; }
  bool IsPressed() const { return _isPressed; }
  void SetIsPressed(bool pressed) { _isPressed = pressed; }

 private:
  static Engine::Vector3 PointerPosition();

  Callback _onMouseDown;
  Callback _onMouseMove;
  Callback _onMouseUp;
  Engine::Vector3 _firstDownPosition{0, 0, 0};
  Engine::Vector3 _lastMousePosition{0, 0, 0};
  Engine::Vector3 _delta{0, 0, 0};
  bool _isPressed = false;
};

}  // namespace Quillfen::Util
