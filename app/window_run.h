#pragma once

#include <functional>

#include "app/run_options.h"
#include "engine/render/window.h"

namespace Runner {

// What a caller can add to a window run (the window benchmark does): the window's
// size, a call once it is open, and a call after each frame with the seconds the frame
// took, from its start to its picture shown, not counting the wait for the next.
struct WindowRunHooks {
  Engine::Window::Options window;
  std::function<void()> opened;
  std::function<void(double busySeconds)> frameDone;
};

// Runs the game in a window at the target frame rate until the window closes or the
// run's limits are reached; returns the exit code (2 when there is no display).
int RunWindowed(const RunOptions& options, const WindowRunHooks& hooks = {});

}  // namespace Runner
