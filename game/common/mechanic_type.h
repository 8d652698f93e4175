#pragma once
// The four rule variants of the game. `MergeTypeHelper` holds the active one; each has
// a rulebook (`InGame::MechanicRules`) that answers what differs between them.

#include "engine/core/enum_names.h"

namespace Zephlor::Common {

enum class MechanicType : int { A_Speed = 0, B_Base = 1, C_Limit = 2, D_BodyShoot = 3 };

}  // namespace Zephlor::Common

ENGINE_ENUM_NAMES(Zephlor::Common::MechanicType, "A_Speed", "B_Base", "C_Limit", "D_BodyShoot");
