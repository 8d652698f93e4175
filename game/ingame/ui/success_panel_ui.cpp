/*
 * Counts the enemies and end blocks under a stage into a StageTally, and shows a tally as numbers
 * running up on the success panel. The tally is the only link between the two: Show keeps its own
 * copy, so what happens to the stage's objects afterwards does not alter the panel.
 */
#include "game/ingame/ui/success_panel_ui.h"

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "game/ingame/endlevel/end_level_block.h"
#include "game/ingame/enemy/enemy_controller.h"

namespace Zephlor::InGame::UI {

StageTally StageTally::Of(const Engine::GameObject& stage, int score) {
  StageTally tally;
  tally.score = score;
  static thread_local std::vector<Enemy::EnemyController*> enemies;
  static thread_local std::vector<EndLevel::EndLevelBlock*> blocks;
  // The buffers keep their capacity between calls, but also the last call's pointers, whose
  // objects may be gone by now, so they are emptied before use.
  enemies.clear();
  blocks.clear();
  // Broken blocks are inactive: they count too.
  stage.GetComponentsInChildren(true, enemies, blocks);
  tally.enemies = static_cast<int>(enemies.size());
  for (const Enemy::EnemyController* e : enemies) tally.enemiesBeaten += e->IsDead() ? 1 : 0;
  tally.blocks = static_cast<int>(blocks.size());
  for (const EndLevel::EndLevelBlock* b : blocks) tally.blocksBroken += b->IsBroken() ? 1 : 0;
  return tally;
}

void SuccessPanelUI::Reflect(Engine::TypeBuilder<SuccessPanelUI>& t) {
  t.Field("_stageText", &SuccessPanelUI::_stageText);
  t.Field("_enemiesCount", &SuccessPanelUI::_enemiesCount);
  t.Field("_blocksCount", &SuccessPanelUI::_blocksCount);
  t.Field("_scoreCount", &SuccessPanelUI::_scoreCount);
  t.Field("_countTime", &SuccessPanelUI::_countTime);
}
ENGINE_REGISTER_COMPONENT(SuccessPanelUI);

void SuccessPanelUI::Show(int stageNumber, const StageTally& tally) {
  _tally = tally;
  if (Engine::Text* text = _stageText.Get()) text->SetText("Stage " + std::to_string(stageNumber));
  // Only the achieved number counts up; the total is a fixed suffix, set first. With 3 of 5
  // enemies beaten the label ends at "3 / 5". An unassigned label is skipped.
  const auto count = [this](const Engine::Ref<NumTextLerpHelper>& ref, int value,
                            std::string after) {
    NumTextLerpHelper* helper = ref.Get();
    if (!helper) return;
    helper->SetFormat({}, std::move(after));
    helper->NumLerp(0, value, _countTime);
  };
  count(_enemiesCount, tally.enemiesBeaten, " / " + std::to_string(tally.enemies));
  count(_blocksCount, tally.blocksBroken, " / " + std::to_string(tally.blocks));
  count(_scoreCount, tally.score, {});
}

}  // namespace Zephlor::InGame::UI
