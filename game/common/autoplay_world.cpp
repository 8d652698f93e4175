/*
 * Turns the live stage's scene objects into the plain picture that AutoplayBrain decides on, and
 * finds where to press once the success panel is up. Read and SuccessButton both begin at
 * LiveStage and search the objects below the stage afresh on each call, so a replaced stage is
 * picked up by the next call. Without a live stage, Read leaves a view of defaults and
 * SuccessButton returns false.
 */
#include "game/common/autoplay_world.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/common/stage.h"
#include "game/common/stage_manager.h"
#include "game/ingame/head/enemy_head.h"
#include "game/ingame/item/multiplying_gate.h"
#include "game/ingame/player/player_controller.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::Common {

Stage* AutoplayWorld::LiveStage() {
  StageManager* manager = StageManager::Running();
  if (!manager || !manager->GetFields() || !manager->GetFields()->Runtime) return nullptr;
  Stage* stage = manager->GetFields()->Runtime->Stage.Get();
  // A stage already being destroyed counts as none, so callers do not search a tree that is on its
  // way out.
  return stage && !stage->GetGameObject()->IsDestroying() ? stage : nullptr;
}

int AutoplayWorld::StageCount() {
  StageManager* manager = StageManager::Running();
  if (!manager || !manager->GetFields()) return 0;
  return static_cast<int>(manager->GetFields()->StageSettings.size());
}

void AutoplayWorld::Read(AutoplayBrain::View& view) {
  // `started` belongs to the caller, so it is carried over the reset. The reset empties the lists;
  // without it a reused view would pile up the enemies and gates of earlier frames.
  const bool started = view.started;
  view = AutoplayBrain::View{};
  view.started = started;
  view.trackHalfWidth = InGame::Player::PlayerController::MAX_SWERVE_DIST;
  Stage* stage = LiveStage();
  if (!stage) return;
  Engine::GameObject* root = stage->GetGameObject();

  std::vector<InGame::Player::PlayerController*> runners;
  root->GetComponentsInChildren(runners, false);
  if (!runners.empty()) {
    const InGame::Player::PlayerController* runner = runners.front();
    const Engine::Vector3 p = runner->GetTransform()->Position();
    view.runnerX = p.x;
    view.runnerZ = p.z;
    view.charging = runner->IsCharge();
    const InGame::Head::PlayerHead* head = runner->CurrHead();
    // With no usable head the level stays 0, and CanBeat is false for every enemy at that level,
    // so nothing gets thrown.
    if (head && !head->IsDestroy()) view.headLevel = head->TotalLevel();
  }
  // An enemy is seen through the head it carries: where it stands and its level.
  std::vector<InGame::Head::EnemyHead*> heads;
  root->GetComponentsInChildren(heads, false);
  for (const InGame::Head::EnemyHead* head : heads) {
    if (head->IsDestroy()) continue;
    const Engine::Vector3 p = head->GetTransform()->Position();
    view.enemies.push_back({p.x, p.z, head->TotalLevel()});
  }
  std::vector<InGame::Item::MultiplyingGate*> gates;
  root->GetComponentsInChildren(gates, false);
  for (const InGame::Item::MultiplyingGate* gate : gates) {
    if (gate->GetGameObject()->IsDestroying()) continue;
    const Engine::Vector3 p = gate->GetTransform()->Position();
    // The cast needs the gate type's numbers to match GateOp. A gate of type 2 with value 3 is a
    // Multiply, which ApplyGate uses to turn level 5 into 15.
    view.gates.push_back(
        {p.x, p.z, static_cast<AutoplayBrain::GateOp>(gate->GetGateType()), gate->ScaleUpValue()});
  }
}

bool AutoplayWorld::SuccessButton(Engine::Vector2& screenPoint) {
  Stage* stage = LiveStage();
  if (!stage) return false;
  std::vector<InGame::UI::StageUI*> uis;
  stage->GetGameObject()->GetComponentsInChildren(uis, false);
  for (const InGame::UI::StageUI* ui : uis) {
    const Engine::RectTransform* panel = ui->SucceedPanel();
    if (!panel || !panel->GetGameObject()->ActiveInHierarchy()) continue;
    std::vector<Engine::Button*> buttons;
    panel->GetGameObject()->GetComponentsInChildren(buttons, false);
    for (const Engine::Button* button : buttons) {
      const auto* rect = button->GetGameObject()->GetComponent<Engine::RectTransform>();
      if (!rect) continue;
      // The first button that has a rect wins. `screenPoint` is written only here, so it keeps its
      // old value when the result is false.
      screenPoint = rect->ScreenRect().Center();
      return true;
    }
  }
  return false;
}

}  // namespace Zephlor::Common
