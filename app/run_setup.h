#pragma once
// What the headless and the windowed runs share: the log file, the state-dump
// sections, the frame capture of --screenshot and the clean-up at the end of a run.

#include "app/run_options.h"

namespace Engine {
class RenderSystem;
}

namespace App {

// The data folder, the log file, the sound output (`defaultAudio` unless --audio
// names one), the random seed and the state-dump sections. False, with a message,
// when the sound output cannot be opened.
bool BeginRun(const RunOptions& options, const char* defaultAudio);
// Saves preferences, the state dump and the screenshot; returns the exit code.
int EndRun(const RunOptions& options, const Engine::RenderSystem& render);
// Destroys every object, then closes the sound output and the log.
void CloseRun();

}  // namespace App
