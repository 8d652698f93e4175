#pragma once
// What a multiplying gate does to a head's level. The gate's own class names it as its
// GateType; the head takes it from here so that it needs no gate to be built.

#include "engine/core/enum_names.h"

namespace Zephlor::InGame::Item {

enum class GateType : int { Plus = 0, Minus = 1, Multiply = 2, Divide = 3 };

}  // namespace Zephlor::InGame::Item

ENGINE_ENUM_NAMES(Zephlor::InGame::Item::GateType, "Plus", "Minus", "Multiply", "Divide");
