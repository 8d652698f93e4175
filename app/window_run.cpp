#include "app/window_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/input_source.h"
#include "app/run_limits.h"
#include "app/run_setup.h"
#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace Runner {
namespace {

// Sleeps until shortly before `due`, then yields until it: a sleep alone wakes late by
// the system's timer slack and scheduling, often by more than a millisecond.
void WaitUntil(std::chrono::steady_clock::time_point due) {
  constexpr auto kWakeEarly = std::chrono::microseconds(1500);
  std::this_thread::sleep_until(due - kWakeEarly);
  while (std::chrono::steady_clock::now() < due)
    std::this_thread::yield();
}

}  // namespace

int RunWindowed(const RunOptions& options, const WindowRunHooks& hooks) {
  std::unique_ptr<Engine::RuntimeSystem> input;
  std::string error;
  if (!ChooseInputSource(options, input, error)) {
    std::fprintf(stderr, "runner: %s\n", error.c_str());
    return 2;
  }
  Engine::Window window;
  Engine::Window::Options windowOptions = hooks.window;
  if (options.renderScale) windowOptions.renderScale = static_cast<float>(*options.renderScale);
  if (!window.Open(windowOptions, error)) {
    std::fprintf(stderr, "runner: %s; run it with --headless\n", error.c_str());
    return 2;
  }
  if (hooks.opened) hooks.opened();
  Engine::Application::SetHeadless(false);
  Engine::RenderSystem render;
  render.SetKeepLastFrame(!options.screenshot.empty());
  int firstScene = 0, exitCode = 0;
  if (!BeginRun(options, "default", firstScene, exitCode)) return exitCode;
  // The window always polls (closing, resizing); it feeds Input unless another source does.
  window.SetFeedsInput(input == nullptr);
  Engine::Runtime::AddSystem(&window);
  if (input) Engine::Runtime::AddSystem(input.get());
  Engine::Runtime::AddSystem(&render);

  exitCode = 1;
  if (!LoadFirstScene(firstScene)) {
    std::fprintf(stderr, "runner: the first scene could not be loaded (see the log)\n");
  } else {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const RunLimits limits(options);
    std::optional<int> limit;
    while (!Engine::Application::IsQuitRequested() && !(limit = limits.Reached())) {
      const auto start = Clock::now();
      Engine::Runtime::Step(std::chrono::duration<double>(start - last).count());
      last = start;
      if (hooks.frameDone)
        hooks.frameDone(std::chrono::duration<double>(Clock::now() - start).count());
      // Pace to the target frame rate; without one, yield a little so a frame that
      // draws nothing does not spin a core.
      const int fps = Engine::Time::TargetFrameRate();
      const auto due = start + (fps > 0 ? std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / fps))
                                        : std::chrono::milliseconds(1));
      WaitUntil(due);
    }
    // Closing the window ends the run like a limit does: the recording is kept.
    exitCode = EndRun(options, render, limit.value_or(Engine::Application::ExitCode()));
  }
  CloseRun();
  Engine::Runtime::RemoveSystem(&render);
  if (input) Engine::Runtime::RemoveSystem(input.get());
  Engine::Runtime::RemoveSystem(&window);
  return exitCode;
}

}  // namespace Runner
