#pragma once
// Shows the stage interface outside a stage, for designers to look at it (the scene
// "StageUIPreview"): sets it up as a stage would, with the head gauge on a stand-in for
// the runner's head, and, when asked, opens the success panel as the finish does (play
// has begun by then, so the tutorial goes), or the cheat panel.

#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class StageUI;

class StageUIPreview : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<StageUIPreview>& t);
  void Start() override;

 private:
  Engine::Ref<StageUI> _stageUI;
  Engine::Ref<Engine::Transform> _gaugeTarget;
  bool _showSucceedPanel = false;
  bool _showCheatPanel = false;
};

}  // namespace Zephlor::InGame::UI
