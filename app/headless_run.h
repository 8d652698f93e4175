#pragma once

#include "app/run_options.h"

namespace Runner {

// Runs the game without a window at a fixed frame time; returns the exit code.
int RunHeadless(const RunOptions& options);

}  // namespace Runner
