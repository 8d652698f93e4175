#pragma once
// One playable stage: the root component of a live copy of a stage template. It sets its
// parts up in a fixed order, starts them on the player's first touch, reports the
// stage's end to the stage manager and tears the parts down. The parts are held through
// the calls the stage makes of them (stage_parts.h).

#include <functional>
#include <vector>

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"
#include "game/common/interface_ref.h"
#include "game/common/stage_parts.h"

namespace Zephlor::Common {

class Stage : public BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<Stage>& t);

  // Sets the parts up in order, stopping at the first missing one with a warning.
  void Init(bool isChangeBG);
  // Keeps the report callback; the stage starts on the first touch, not here.
  void Play(std::function<void(bool)> onFinishStage);
  // The first touch: the camera follows, the tutorial goes, the runner runs; the stage's
  // start is reported to analytics (and the first touch of all, once).
  void OnStart();
  // Reports the end of the stage (true: won) to the callback, if one is set.
  void FinishStage(bool isClear);
  // Tears the parts down and destroys the stage's object at the end of the frame.
  void Release();

  // The developer key: 4 on the number row reports a win.
  void Update() override;

 private:
  // The follow camera on the scene's main camera.
  static InterfaceRef<IStageFollowCam> FindFollowCam();

  InterfaceRef<IStageBackgroundSet> _backgroundSet;
  InterfaceRef<IStageBackgroundChange> _bgChangeHelper;
  InterfaceRef<IStageInput> _input;
  InterfaceRef<IStageUI> _ui;
  InterfaceRef<IStagePlayer> _player;
  std::vector<InterfaceRef<IStageEnemy>> _enemiesList;
  std::vector<InterfaceRef<IStageItem>> _itemList;
  // Optional: a stage without an end zone ends at its finish line.
  InterfaceRef<IStageEndLevel> _endLevelController;
  InterfaceRef<IStageFollowCam> _followCam;
  std::function<void(bool)> _onFinishStage;
  // Real-clock second the play began: the first touch, or the set-up of a stage won
  // without one (the developer key).
  double _startTime = 0;
};

}  // namespace Zephlor::Common
