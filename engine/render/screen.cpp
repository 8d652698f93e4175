/*
 * Ties Screen::Reset to the engine reset, which also drops the insets.
 */
#include "engine/render/screen.h"

#include "engine/core/engine_state.h"

namespace Engine {

ENGINE_RESET_WITH_RUNTIME(Screen, &Screen::Reset)

}  // namespace Engine
