/*
 * Builds the "stageUI" section from the first stage interface that is not being released,
 * searching the loaded scenes in order. Panels are reported by whether they are really visible in
 * the hierarchy, and the result is null when no such interface is found.
 */
#include "game/dump/ui_state_dump.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "game/ingame/ui/cheat_panel.h"
#include "game/ingame/ui/stage_ui.h"

namespace Zephlor::Dump {

using InGame::UI::CheatPanel;
using InGame::UI::HeadGaugeUI;
using InGame::UI::StageUI;
namespace {

using Json = Engine::Json;

// Null means the panel does not exist, false that it exists but it or one of its parents is
// inactive.
Json Shown(const Engine::Component* c) {
  return c ? Json(c->GetGameObject()->ActiveInHierarchy()) : Json();
}

// The interface of the live stage: a stage being released this frame is skipped.
Json Section() {
  std::vector<StageUI*> found;
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
    for (Engine::GameObject* root : scene->RootObjects()) {
      found.clear();
      root->GetComponentsInChildren(found, true);
      for (const StageUI* ui : found) {
        // The whole chain of parents is checked, not just the root, so an interface is skipped
        // even when the object being destroyed is somewhere between the two.
        bool releasing = false;
        for (const Engine::Transform* t = ui->GetTransform(); t; t = t->Parent())
          releasing = releasing || t->GetGameObject()->IsDestroying();
        if (releasing) continue;
        // The gauge may be missing, so its variant is read only after the null test below.
        const HeadGaugeUI* headGauge = ui->HeadGaugeUI();
        return Json{{"tutorialPanel", Shown(ui->TutorialPanel())},
                    {"cheatPanel", Shown(ui->CheatPanel())},
                    {"succeedPanel", Shown(ui->SucceedPanel())},
                    {"gauge", Shown(ui->GaugeUI())},
                    {"headGaugeVariant", headGauge ? Json(headGauge->AdoptedVariant()) : Json()}};
      }
    }
  }
  return nullptr;
}

}  // namespace

void UIStateDump::Register() {
  Engine::StateDump::Register("stageUI", Section);
}

void UIStateDump::Unregister() {
  Engine::StateDump::Unregister("stageUI");
}

}  // namespace Zephlor::Dump
