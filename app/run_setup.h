#pragma once
// What the headless and the windowed runs share: the log file, the state-dump
// sections, the starting stage, the input recording, the frame capture of --screenshot
// and the clean-up at the end of a run.

#include "app/run_options.h"

namespace Engine {
class RenderSystem;
}

namespace Runner {

// The first scene (--scene), the data folder, the log file, the sound output
// (`defaultAudio` unless --audio names one), the random seed, the mechanic override
// and the state-dump sections; the saved stage number of --stage; the recording of
// --record, from here on. False, with a message and the run's `exitCode`, when the
// scene is not in the build list or the sound output cannot be opened (2), or when a
// headless run could not keep progress in the data folder (1; a window warns and plays).
bool BeginRun(const RunOptions& options, const char* defaultAudio, int& firstScene,
              int& exitCode);
// Loads the first scene and makes sure the application object exists, whichever scene
// comes first: the logo scene holds it, any other first scene gets it from its template.
// False when the scene could not be loaded.
bool LoadFirstScene(int firstScene);
// Saves preferences, the state dump, the recording and the screenshot; returns
// `exitCode`, or 1 when one of them could not be written.
int EndRun(const RunOptions& options, const Engine::RenderSystem& render, int exitCode);
// Destroys every object, then undoes what BeginRun set up (ForgetRun).
void CloseRun();
// Puts the program-long state a run leaves behind back as a fresh process has it: no
// object, no sound output, no service records or state-dump sections, the application,
// loader, player record, build settings, preferences and web requests forgotten, no
// overrides (data folder, mechanic, development), no log file, the design screen, the
// real clock. What plays several runs in one process calls it between them.
void ForgetRun();

}  // namespace Runner
