#pragma once
// The developer panel: four switches, each setting one mechanic type (and, when each type
// has its own stage, the saved stage number) and restarting the stage through the
// interface's retry button.

#include "engine/core/type_info.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"  // toggle.h reads a group handle inline
#include "game/common/behaviour_base.h"
#include "game/common/merge_type_helper.h"

namespace Zephlor::InGame::UI {

class CheatPanel : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<CheatPanel>& t);

  // Called by the interface's set-up; the panel needs nothing.
  void Init() {}
  void ATypeEnable();
  void BTypeEnable();
  void CTypeEnable();
  void DTypeEnable();

 private:
  void Enable(const char* message, Common::MergeTypeHelper::MechanicType type);

  Engine::Ref<Engine::Toggle> _retrieveToggle;
  Engine::Ref<Engine::Toggle> _absorveToggle;
  Engine::Ref<Engine::Toggle> _limitToggle;
  Engine::Ref<Engine::Toggle> _mixTypeToggle;
  Engine::Ref<Engine::Button> _retryStageButton;
};

}  // namespace Zephlor::InGame::UI
