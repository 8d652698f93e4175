#pragma once
// What the headless and the windowed runs share: the log file, the state-dump
// sections, the frame capture of --screenshot and the clean-up at the end of a run.

#include "app/run_options.h"

namespace Engine {
class RenderSystem;
}

namespace App {

// The data folder, the log file, the random seed and the state-dump sections.
void BeginRun(const RunOptions& options);
// Saves preferences, the state dump and the screenshot; returns the exit code. The
// log stays open for the clean-up that follows.
int EndRun(const RunOptions& options, const Engine::RenderSystem& render);

}  // namespace App
