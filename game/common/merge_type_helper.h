#pragma once
// The active mechanic type: the single place every rule that differs by type asks. It is
// made on first use as a copy of the template "MergeTypeHelper" and lives with the scene
// that made it, so a reloaded scene starts again with the template's type.

#include <optional>

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"
#include "game/common/mechanic_type.h"

namespace Zephlor::Common {

class MergeTypeHelper : public BehaviourBase {
 public:
  using MechanicType = Common::MechanicType;

  static void Reflect(Engine::TypeBuilder<MergeTypeHelper>& t);

  // The live copy, made from the template when there is none; null without a template.
  static MergeTypeHelper* Instance();
  // Destroys the live copy, if any, and makes a new one from the template.
  static void Init();

  MechanicType GameMechanicType() const { return _playerMergeType; }
  void SetGameMechanicType(MechanicType type) { _playerMergeType = type; }
  // Each type has a stage of its own: switching the type moves the saved stage number.
  bool SyncronizedStage() const { return _syncronizedStage; }

  // The stage number made for `type` (A_Speed 1 … D_BodyShoot 4).
  static int StageOfType(MechanicType type);
  // The developer switch: sets the type and, when synchronised, the saved stage number.
  void SwitchMechanicType(MechanicType type);

  // A type that every new copy starts with instead of the template's (the runner's
  // --mechanic option); none restores the template's.
  static void SetTypeOverride(std::optional<MechanicType> type);

 private:
  static inline Engine::Ref<MergeTypeHelper> _instance;
  static inline std::optional<MechanicType> _typeOverride;

  MechanicType _playerMergeType = MechanicType::A_Speed;
  bool _syncronizedStage = false;
};

}  // namespace Zephlor::Common
