#pragma once
// The stage's touch input: pressing starts a charge (and, the first time, the stage),
// dragging sideways steers the runner, releasing throws. While two fingers are down,
// and until every finger has left the screen, dragging does not steer.

#include <memory>

#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "framework/util/simple_mouse_input.h"
#include "game/common/behaviour_base.h"
#include "game/common/interface_ref.h"
#include "game/common/stage_parts.h"

namespace Zephlor::Common {

class Stage;

class InputManager : public BehaviourBase, public IStageInput {
 public:
  static void Reflect(Engine::TypeBuilder<InputManager>& t);

  // Makes the pointer reader; until then nothing is polled.
  void Init() override;
  // Ends a press in progress without a release.
  void Release();

  ITouchPlayer* Player() const;
  // `player` must implement ITouchPlayer (the runner does).
  void SetPlayer(Engine::Component* player);
  bool EnableInput() const { return _enableMouseInput; }
  void SetEnableInput(bool enable) { _enableMouseInput = enable; }

  // ---- inspection (tests) ----
  bool IsMultiTouch() const { return _isMultiTouch; }
  bool IsGameStart() const { return _isGameStart; }

  void Update() override;

 private:
  void OnMouseDown(Engine::Vector3 position);
  void OnMouse(Engine::Vector3 position);
  void OnMouseUp(Engine::Vector3 position);

  Engine::Ref<Stage> _stage;
  InterfaceRef<ITouchPlayer> _player;
  bool _enableMouseInput = true;
  bool _isMultiTouch = false;
  std::unique_ptr<Quillfen::Util::SimpleMouseInput> _mouseInput;
  Engine::Vector3 _currMousePos{0, 0, 0};
  bool _isGameStart = false;
};

}  // namespace Zephlor::Common
