/*
 * Directs the stage's interface: Init prepares the panels and gauges, OnStart removes the
 * tutorial, and a stage ends through OnFall or OnFinishStage, which both hide the HUD before
 * bringing up their panel. Most calls are handed on to a referenced part and are skipped when that
 * part is missing, so an interface without some of its parts still runs. Runner, finish line and
 * tally are found through the Stage component above this one in the hierarchy.
 */
#include "game/ingame/ui/stage_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "framework/core/audio/audio_manager.h"
#include "framework/core/user.h"
#include "game/common/stage.h"
#include "game/ingame/obstacle/finish_line.h"
#include "game/ingame/player/player_controller.h"
#include "game/ingame/ui/cheat_panel.h"

namespace Zephlor::InGame::UI {
namespace {

// Takes a component and switches its whole object; null is accepted, so callers can pass an
// unresolved reference straight in.
void SetObjectActive(const Engine::Component* component, bool active) {
  if (component) component->GetGameObject()->SetActive(active);
}

}  // namespace

void StageUI::Reflect(Engine::TypeBuilder<StageUI>& t) {
  t.Field("_canvas", &StageUI::_canvas);
  t.Field("_levelHudOrigin", &StageUI::_levelHudOrigin);
  t.Field("_rect", &StageUI::_rect);
  t.Field("_hudPanel", &StageUI::_hudPanel);
  t.Field("_cheatPanel", &StageUI::_cheatPanel);
  t.Field("_tutorialPanel", &StageUI::_tutorialPanel);
  t.Field("_succeedPanel", &StageUI::_succeedPanel);
  t.Field("_scoreUI", &StageUI::_scoreUI);
  t.Field("_gaugeUI", &StageUI::_gaugeUI);
  t.Field("_headGaugeUI", &StageUI::_headGaugeUI);
  t.Field("_fxConfetties", &StageUI::_fxConfetties);
  t.Field("_clearSound", &StageUI::_clearSound);
  t.Field("_confettiViewOffset", &StageUI::_confettiViewOffset);
  t.Field("_failPanel", &StageUI::_failPanel);
  t.Field("_stageProgressUI", &StageUI::_stageProgressUI);
  t.Field("_successPanelUI", &StageUI::_successPanelUI);
  t.Field("_hudGroups", &StageUI::_hudGroups);
  t.Method("OnFinishStage", &StageUI::OnFinishStage);
  t.Method("ShowCheatPanel", &StageUI::ShowCheatPanel);
}
ENGINE_REGISTER_COMPONENT(StageUI);

void StageUI::Init() {
  if (Engine::Canvas* canvas = _canvas.Get()) canvas->SetWorldCamera(Engine::Camera::Main());
  if (UI::CheatPanel* panel = _cheatPanel.Get()) panel->Init();
  if (UI::ScoreUI* score = _scoreUI.Get()) score->Init();
  if (UI::HeadGaugeUI* headGauge = _headGaugeUI.Get()) headGauge->Init();
  // The stage line runs from the runner to the stage's finish line.
  if (UI::StageProgressUI* progress = _stageProgressUI.Get()) {
    // The search for the stage goes upwards and the ones for runner and finish line go down from
    // its root, inactive objects included, so neither has to be active yet.
    const Common::Stage* stage = GetComponentInParent<Common::Stage>(true);
    const Engine::GameObject* root = stage ? stage->GetGameObject() : nullptr;
    const auto* runner = root ? root->GetComponentInChildren<Player::PlayerController>(true) : nullptr;
    const auto* finish = root ? root->GetComponentInChildren<Obstacle::FinishLine>(true) : nullptr;
    // Without a runner the bar stays empty, since Progress returns 0; without a finish line the
    // end is taken as z = 0.
    progress->Init(Quillfen::Core::User::Stage(), runner ? runner->GetTransform() : nullptr,
                   finish ? finish->GetTransform()->Position().z : 0);
  }
}

void StageUI::OnStart() {
  SetObjectActive(_tutorialPanel.Get(), false);
}

LevelHUD* StageUI::CreateLevelHUD(Engine::Transform* target) {
  Engine::RectTransform* panel = _hudPanel.Get();
  if (!_levelHudOrigin || !panel) return nullptr;
  // Made as a child of the HUD panel, so the label belongs to the panel's hierarchy from the
  // start.
  Engine::GameObject* copy = _levelHudOrigin->Instantiate(
      Engine::Vector3(0, 0, 0), Engine::Quaternion(1, 0, 0, 0), panel->GetTransform());
  LevelHUD* hud = copy ? copy->GetComponent<LevelHUD>() : nullptr;
  if (!hud) {
    // A copy without a LevelHUD is of no use to the caller, who gets null and could not remove it,
    // so it is destroyed here.
    if (copy) Engine::Destroy(copy);
    return nullptr;
  }
  // Positions the label against the canvas rectangle; a null target leaves the one set in the
  // template, if there is one.
  hud->Init(target, _rect.Get());
  return hud;
}

void StageUI::SetHeadGaugeScale(float value) {
  if (UI::HeadGaugeUI* headGauge = _headGaugeUI.Get()) headGauge->SetGaugeScale(value);
}

void StageUI::ShowCheatPanel() {
  Engine::Debug::Log("치트패널 생성함!");
  // Both gauges go off before the cheat panel comes on, so they are not shown together.
  SetObjectActive(_gaugeUI.Get(), false);
  SetObjectActive(_headGaugeUI.Get(), false);
  SetObjectActive(_cheatPanel.Get(), true);
}

int StageUI::Score() const {
  const UI::ScoreUI* score = _scoreUI.Get();
  return score ? score->ScoreNum() : 0;
}

void StageUI::HideHud() {
  _isHudShown = false;
  for (const auto& ref : _hudGroups)
    if (Engine::CanvasGroup* group = ref.Get()) {
      // Alpha only stops the drawing; the other two settings keep invisible controls from taking
      // taps. The objects stay active, so a score count that is still running is not cut off by
      // this.
      group->SetAlpha(0);
      group->SetBlocksRaycasts(false);
      group->SetInteractable(false);
    }
}

void StageUI::OnFall() {
  HideHud();
  SetObjectActive(_failPanel.Get(), true);
}

void StageUI::OnFinishStage() {
  HideHud();
  // Making the panel active also starts the coin payment of a StageCoinReward on it. That waits
  // for the next frame, so the call to Show below comes before the coins are added.
  SetObjectActive(_succeedPanel.Get(), true);
  Quillfen::Core::Audio::AudioManager::PlaySFX(_clearSound);
  if (UI::SuccessPanelUI* panel = _successPanelUI.Get()) {
    const Common::Stage* stage = GetComponentInParent<Common::Stage>(true);
    const UI::ScoreUI* score = _scoreUI.Get();
    // Without a stage the tally is an empty one, and without a score label the score counts as 0.
    panel->Show(Quillfen::Core::User::Stage(),
                stage ? StageTally::Of(*stage->GetGameObject(), score ? score->ScoreNum() : 0)
                      : StageTally{});
  }
  const Engine::Camera* camera = Engine::Camera::Main();
  const Engine::Transform* view = camera ? camera->GetTransform() : nullptr;
  // Effects alternate sides, beginning on the left: with an x offset of 2 the first stands 2 units
  // left of the view, the second 2 right, the third left again.
  float side = -1;
  for (const auto& confetti : _fxConfetties) {
    Engine::ParticleSystem* fx = confetti.Get();
    if (!fx) continue;
    if (view) {
      const Engine::Vector3 o = _confettiViewOffset;
      // The offset is measured along the camera's own right, up and forward axes, so the confetti
      // lands in the same part of the picture whichever way the camera faces.
      fx->GetTransform()->SetPositionAndRotation(view->Position() + view->Right() * (o.x * side) +
                                                     view->Up() * o.y + view->Forward() * o.z,
                                                 view->Rotation());
      // Flipped only after an effect was placed, so an empty entry in the list does not put two
      // neighbours on the same side.
      side = -side;
    }
    // Played even without a camera, then from wherever the effect stands.
    fx->Play();
  }
}

void StageUI::SetGaugeTarget(Engine::Transform* target) {
  if (UI::HeadGaugeUI* headGauge = _headGaugeUI.Get()) headGauge->SetGaugeTarget(target);
}

}  // namespace Zephlor::InGame::UI
