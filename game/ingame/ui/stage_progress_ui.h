#pragma once
// The HUD's stage line: "Stage N" and a bar that fills as the runner goes from where the
// stage starts to its finish line.

#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class StageProgressUI : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<StageProgressUI>& t);

  // Shows `stageNumber`; the bar runs from the runner's place now to `finishZ`.
  void Init(int stageNumber, Engine::Transform* runner, float finishZ);
  // The share of the way done, 0 … 1 (0 before Init).
  float Progress() const;

  void Update() override;

 private:
  Engine::Ref<Engine::Text> _stageText;
  Engine::Ref<Engine::RectTransform> _fill;  // anchored from the left edge; its right anchor moves
  Engine::Ref<Engine::Transform> _runner;
  float _startZ = 0, _finishZ = 0;
};

}  // namespace Zephlor::InGame::UI
