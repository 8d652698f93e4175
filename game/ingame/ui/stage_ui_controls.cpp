/*
 * Passes button clicks on to the stage flow: the win goes up the hierarchy to a Stage above this
 * component, the retry to whichever StageManager is running, and with no receiver a click logs a
 * warning and changes nothing.
 */
#include "game/ingame/ui/stage_ui_controls.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/common/stage.h"
#include "game/common/stage_manager.h"

namespace Zephlor::InGame::UI {

void StageUIControls::Reflect(Engine::TypeBuilder<StageUIControls>& t) {
  // Clicks are bound by these strings, so renaming one here unhooks the buttons that use it.
  t.Method("ReportWin", &StageUIControls::ReportWin);
  t.Method("RetryStage", &StageUIControls::RetryStage);
}
ENGINE_REGISTER_COMPONENT(StageUIControls);

void StageUIControls::ReportWin() {
  Common::Stage* stage = GetComponentInParent<Common::Stage>(true);
  if (!stage) {
    Engine::Debug::LogWarning("[StageUIControls - ReportWin] stage 가 널입니다.");
    return;
  }
  stage->FinishStage(true);
}

void StageUIControls::RetryStage() {
  Common::StageManager* manager = Common::StageManager::Running();
  if (!manager) {
    Engine::Debug::LogWarning("[StageUIControls - RetryStage] stageManager 가 널입니다.");
    return;
  }
  manager->RestartStage();
}

}  // namespace Zephlor::InGame::UI
