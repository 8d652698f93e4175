/*
 * Puts the shared settings back to the values they start with, on request or with a runtime reset.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine_state.h"

namespace Engine {

void RenderSettings::Reset() {
  _fog = false;
  _fogColor = {0.5f, 0.5f, 0.5f, 1};
  _fogStart = 0;
  _fogEnd = 300;
  _skybox.reset();
  _ambient = {0.4f, 0.4f, 0.4f, 1};
}

ENGINE_RESET_WITH_RUNTIME(RenderSettings, &RenderSettings::Reset)

}  // namespace Engine
