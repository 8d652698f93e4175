#pragma once
// The common base of the game's scene components. It adds nothing to the engine's
// component: it marks what belongs to the game, so that lookups and tools can tell the
// game's parts from the engine's.

#include "engine/core/component.h"

namespace Zephlor::Common {

class BehaviourBase : public Engine::Component {};

}  // namespace Zephlor::Common
