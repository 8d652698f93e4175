#pragma once
// The active mechanic type as the runner and its heads ask for it. Without the
// "MergeTypeHelper" template (already reported by the helper) the first type stands.

#include "game/common/merge_type_helper.h"

namespace Zephlor::InGame {

inline Common::MergeTypeHelper::MechanicType ActiveMechanic() {
  const Common::MergeTypeHelper* helper = Common::MergeTypeHelper::Instance();
  return helper ? helper->GameMechanicType() : Common::MergeTypeHelper::MechanicType::A_Speed;
}

}  // namespace Zephlor::InGame
