#pragma once
// The stage's in-game interface, on the stage's canvas: the tutorial panel until play
// begins, level labels over world objects, the HUD (the score, the stage line with its
// progress bar, the charge and head gauges, Retry), the developer cheat panel, the fail
// banner while the runner falls and the success panel with its tally and confetti. The
// HUD goes when either panel comes.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/instance_list.h"
#include "engine/core/type_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/common/stage_parts.h"
#include "game/ingame/ui/cheat_panel.h"
#include "game/ingame/ui/gauge_ui.h"
#include "game/ingame/ui/head_gauge_ui.h"
#include "game/ingame/ui/level_hud.h"
#include "game/ingame/ui/score_ui.h"
#include "game/ingame/ui/stage_progress_ui.h"
#include "game/ingame/ui/success_panel_ui.h"

namespace Zephlor::InGame::UI {

class StageUI : public Engine::Component, public Common::IStageUI {
 public:
  // Listed, so that what watches the stage finds it without walking the stage.
  StageUI() { Engine::InstanceList<StageUI>::Add(this); }
  static void Reflect(Engine::TypeBuilder<StageUI>& t);

  // After the player's set-up: the canvas's camera, then the cheat panel, the score and
  // the head gauge.
  void Init() override;
  // Play begins: the tutorial panel goes.
  void OnStart() override;
  // A copy of the level-label template under the HUD panel, following `target`; the
  // caller owns it. Null when the template is missing or holds no LevelHUD.
  LevelHUD* CreateLevelHUD(Engine::Transform* target);
  void SetHeadGaugeScale(float value);
  // Hides both gauges and shows the cheat panel.
  void ShowCheatPanel();
  // Shows the success panel with the stage's tally and starts the confetti, in list
  // order, each burst placed in front of the main camera (see _confettiViewOffset).
  void OnFinishStage();
  // The runner has left the track and is falling: the fail banner shows until the stage
  // is built again.
  void OnFall();

  UI::ScoreUI* ScoreUI() const { return _scoreUI.Get(); }
  int Score() const override;
  UI::GaugeUI* GaugeUI() const { return _gaugeUI.Get(); }
  UI::HeadGaugeUI* HeadGaugeUI() const { return _headGaugeUI.Get(); }
  // The object the head gauge follows.
  void SetGaugeTarget(Engine::Transform* target);

  // ---- inspection (state dump, tests) ----
  Engine::RectTransform* TutorialPanel() const { return _tutorialPanel.Get(); }
  Engine::RectTransform* SucceedPanel() const { return _succeedPanel.Get(); }
  UI::CheatPanel* CheatPanel() const { return _cheatPanel.Get(); }
  Engine::RectTransform* FailPanel() const { return _failPanel.Get(); }
  UI::StageProgressUI* StageProgressUI() const { return _stageProgressUI.Get(); }
  UI::SuccessPanelUI* SuccessPanelUI() const { return _successPanelUI.Get(); }
  // Whether the HUD is shown (it goes with the success panel and the fail banner).
  bool IsHudShown() const { return _isHudShown; }

 private:
  void HideHud();

  Engine::Ref<Engine::Canvas> _canvas;
  std::shared_ptr<const Engine::Template> _levelHudOrigin;
  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<Engine::RectTransform> _hudPanel;
  Engine::Ref<UI::CheatPanel> _cheatPanel;
  Engine::Ref<Engine::RectTransform> _tutorialPanel;
  Engine::Ref<Engine::RectTransform> _succeedPanel;
  Engine::Ref<UI::ScoreUI> _scoreUI;
  Engine::Ref<UI::GaugeUI> _gaugeUI;
  Engine::Ref<UI::HeadGaugeUI> _headGaugeUI;
  std::vector<Engine::Ref<Engine::ParticleSystem>> _fxConfetties;
  std::string _clearSound = "sounds/stage_clear";  // played as the success panel opens
  Engine::Ref<Engine::RectTransform> _failPanel;
  Engine::Ref<UI::StageProgressUI> _stageProgressUI;
  Engine::Ref<UI::SuccessPanelUI> _successPanelUI;
  // The HUD's parts, each under a group of its own so the paths of its elements stay.
  std::vector<Engine::Ref<Engine::CanvasGroup>> _hudGroups;
  bool _isHudShown = true;
  // Where the confetti bursts, in the main camera's frame (right, up, forward): the finish
  // turns the camera round the runner, so a place fixed on the track would be out of
  // view. Every other burst mirrors x, so the first fires from the left, the next from
  // the right.
  Engine::Vector3 _confettiViewOffset{0.5f, -1.5f, 5.0f};
};

}  // namespace Zephlor::InGame::UI
