/*
 * Polls the pointer reader and turns its press, drag and release callbacks into calls on the
 * runner. Init has to run first, as it creates the reader that Update polls. The first press sets
 * _isGameStart, which drag and release both require, and _currMousePos carries the pointer
 * position from one callback to the next.
 */
#include "game/common/input_manager.h"

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "game/common/stage.h"

namespace Zephlor::Common {

void InputManager::Reflect(Engine::TypeBuilder<InputManager>& t) {
  t.Field("_stage", &InputManager::_stage);
  t.Field("_player", &InputManager::_player);
  t.Field("_enableMouseInput", &InputManager::_enableMouseInput);
}
ENGINE_REGISTER_COMPONENT(InputManager);

ITouchPlayer* InputManager::Player() const {
  return _player.Get();
}
void InputManager::SetPlayer(Engine::Component* player) {
  _player = InterfaceRef<ITouchPlayer>(player);
}

void InputManager::Init() {
  _mouseInput = std::make_unique<Quillfen::Util::SimpleMouseInput>();
  _mouseInput->Init([this](Engine::Vector3 p) { OnMouseDown(p); },
                    [this](Engine::Vector3 p) { OnMouse(p); },
                    [this](Engine::Vector3 p) { OnMouseUp(p); });
}

void InputManager::Release() {
  if (_mouseInput) _mouseInput->ReleaseMouse();
}

void InputManager::Update() {
  if (!_mouseInput) return;
  if (_enableMouseInput) _mouseInput->Update();
  // After the poll: the frame the second finger lands can still steer once.
  const int touches = Engine::Input::TouchCount();
  // A count of 1 changes nothing: going from 2 fingers to 1 keeps steering off, and only 0 turns
  // it back on.
  if (touches == 2) _isMultiTouch = true;
  if (touches == 0) _isMultiTouch = false;
}

void InputManager::OnMouseDown(Engine::Vector3) {
  if (!_isGameStart) {
    if (Stage* stage = _stage.Get()) stage->OnStart();
    _isGameStart = true;
  }
  if (ITouchPlayer* player = _player.Get()) player->OnTabEnter();
  // Makes the press point the origin of the drag; otherwise the first step would be measured from
  // where the previous touch ended.
  _currMousePos = _mouseInput->LastMousePosition();
}

void InputManager::OnMouse(Engine::Vector3) {
  if (_isMultiTouch || !_isGameStart) return;
  // The step is old position minus new, so a drag from x 100 to x 130 passes -30.
  if (ITouchPlayer* player = _player.Get())
    player->SwervePlayer(_currMousePos - _mouseInput->LastMousePosition());
  _currMousePos = _mouseInput->LastMousePosition();
}

void InputManager::OnMouseUp(Engine::Vector3) {
  if (!_isGameStart) return;
  if (ITouchPlayer* player = _player.Get()) player->OnTabExit();
}

}  // namespace Zephlor::Common
