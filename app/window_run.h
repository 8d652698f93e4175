#pragma once

#include "app/run_options.h"

namespace Runner {

// Runs the game in a window at the target frame rate until the window closes or the
// run's limits are reached; returns the exit code (2 when there is no display).
int RunWindowed(const RunOptions& options);

}  // namespace Runner
