/*
 * Picks at most one input system, with a script before autoplay and an empty script as the
 * headless fallback.
 */
#include "app/input_source.h"

#include "engine/input/script_input.h"
#include "game/autoplay/autoplay_input.h"

namespace Runner {

bool ChooseInputSource(const RunOptions& options, std::unique_ptr<Engine::RuntimeSystem>& source,
                       std::string& error) {
  // A failed load, or a windowed run with no script or autoplay, hands back an empty pointer,
  // whatever the caller passed in.
  source.reset();
  if (!options.script.empty()) {
    auto events = Engine::ScriptInput::Load(options.script, error);
    if (!events) {
      error = "--script: " + error;
      return false;
    }
    source = std::make_unique<Engine::ScriptInput>(std::move(*events));
  } else if (options.autoplay) {
    source = std::make_unique<Zephlor::Autoplay::AutoplayInput>();
  } else if (options.headless) {
    // No window to listen to: the frames still begin with Input cleared.
    source = std::make_unique<Engine::ScriptInput>(std::vector<Engine::ScriptEvent>{});
  }
  return true;
}

}  // namespace Runner
