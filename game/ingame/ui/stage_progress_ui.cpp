/*
 * Measures the runner's way along z between a start fixed in Init and the finish, and shows it by
 * moving the right anchor of the fill. Update polls the position each frame.
 */
#include "game/ingame/ui/stage_progress_ui.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Zephlor::InGame::UI {

void StageProgressUI::Reflect(Engine::TypeBuilder<StageProgressUI>& t) {
  t.Field("_stageText", &StageProgressUI::_stageText);
  t.Field("_fill", &StageProgressUI::_fill);
}
ENGINE_REGISTER_COMPONENT(StageProgressUI);

void StageProgressUI::Init(int stageNumber, Engine::Transform* runner, float finishZ) {
  if (Engine::Text* text = _stageText.Get()) text->SetText("Stage " + std::to_string(stageNumber));
  _runner = runner;
  _startZ = runner ? runner->Position().z : 0;
  _finishZ = finishZ;
  Update();
}

float StageProgressUI::Progress() const {
  const Engine::Transform* runner = _runner.Get();
  // A finish not beyond the start gives 0 and avoids a zero or negative divisor. From 10 to 110, a
  // runner at 35 gives 25 / 100 = 0.25.
  if (!runner || !(_finishZ > _startZ)) return 0;
  return std::clamp((runner->Position().z - _startZ) / (_finishZ - _startZ), 0.0f, 1.0f);
}

void StageProgressUI::Update() {
  if (Engine::RectTransform* fill = _fill.Get()) {
    const float progress = Progress();
    // Skips the write while the value is unchanged, as when the clamp holds it at 1.
    if (fill->AnchorMax().x != progress) fill->SetAnchorMax({progress, fill->AnchorMax().y});
  }
}

}  // namespace Zephlor::InGame::UI
