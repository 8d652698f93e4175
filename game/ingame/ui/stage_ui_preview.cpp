/*
 * Plays a stage's part for one StageUI inside a single Start: it passes the gauge target, runs the
 * set-up, then opens the panels its flags ask for.
 */
#include "game/ingame/ui/stage_ui_preview.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::InGame::UI {

void StageUIPreview::Reflect(Engine::TypeBuilder<StageUIPreview>& t) {
  t.Field("_stageUI", &StageUIPreview::_stageUI);
  t.Field("_gaugeTarget", &StageUIPreview::_gaugeTarget);
  t.Field("_showSucceedPanel", &StageUIPreview::_showSucceedPanel);
  t.Field("_showCheatPanel", &StageUIPreview::_showCheatPanel);
}
ENGINE_REGISTER_COMPONENT(StageUIPreview);

void StageUIPreview::Start() {
  StageUI* ui = _stageUI.Get();
  if (!ui) {
    Engine::Debug::LogWarning("[StageUIPreview - Start] _stageUI 가 널입니다.");
    return;
  }
  // The runner sets the gauge's target before the interface's set-up.
  if (Engine::Transform* target = _gaugeTarget.Get()) ui->SetGaugeTarget(target);
  ui->Init();
  // Panels come after Init, which prepares the interface. Both flags may be set: the cheat panel
  // then opens first.
  if (_showCheatPanel) ui->ShowCheatPanel();
  if (_showSucceedPanel) {
    ui->OnStart();
    ui->OnFinishStage();
  }
}

}  // namespace Zephlor::InGame::UI
