#pragma once
// Which way a swinging bar or a hurdle knocks a head off. The obstacle's own class names
// it as its HeadOutType; the head takes it from here so that it needs no obstacle.

#include "engine/core/enum_names.h"

namespace Zephlor::InGame::Obstacle {

enum class HeadOutType : int { LeftUp = 0, TopUp = 1, RightUp = 2, Random = 3 };

}  // namespace Zephlor::InGame::Obstacle

ENGINE_ENUM_NAMES(Zephlor::InGame::Obstacle::HeadOutType, "LeftUp", "TopUp", "RightUp", "Random");
