#pragma once
// What feeds Input during a run, chosen once at start-up: the script of --script, the
// built-in player of --autoplay, or else the window's own events (a headless run
// without either gets no input).

#include <memory>
#include <string>

#include "app/run_options.h"
#include "engine/core/runtime.h"

namespace Runner {

// Sets `source` to the system to add to the frame loop after the window, or to none
// when the window's events feed Input. False, with `error` set, when the script
// cannot be read.
bool ChooseInputSource(const RunOptions& options, std::unique_ptr<Engine::RuntimeSystem>& source,
                       std::string& error);

}  // namespace Runner
