#pragma once
// What the interface's own buttons do to the stage flow: Next on the success panel
// reports the win of the stage above, Retry restarts the stage through the running stage
// manager (the scene is not reloaded, so the mechanic type set on the cheat panel stays).
// Buttons wire their clicks to the methods "ReportWin" and "RetryStage".

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class StageUIControls : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<StageUIControls>& t);

  // Stage.FinishStage(true) on the stage this interface belongs to.
  void ReportWin();
  // The running stage manager releases this stage and builds the saved stage number's.
  void RetryStage();
};

}  // namespace Zephlor::InGame::UI
