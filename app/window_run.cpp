#include "app/window_run.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/run_setup.h"
#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace App {

int RunWindowed(const RunOptions& options) {
  Engine::Window window;
  std::string error;
  if (!window.Open({}, error)) {
    std::fprintf(stderr, "runner: %s; run it with --headless\n", error.c_str());
    return 2;
  }
  Engine::Application::SetHeadless(false);
  Engine::RenderSystem render;
  render.SetKeepLastFrame(!options.screenshot.empty());
  int firstScene = 0;
  if (!BeginRun(options, "default", firstScene)) return 2;
  Engine::Runtime::AddSystem(&window);
  Engine::Runtime::AddSystem(&render);

  int exitCode = 1;
  if (!Engine::SceneManager::LoadSceneNow(firstScene)) {
    std::fprintf(stderr, "runner: the first scene could not be loaded (see the log)\n");
  } else {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!Engine::Application::IsQuitRequested()) {
      if (options.frames && Engine::Time::FrameCount() >= *options.frames) break;
      if (options.seconds && Engine::Time::GetTime() + Engine::Time::kEpsilon >= *options.seconds)
        break;
      const auto start = Clock::now();
      Engine::Runtime::Step(std::chrono::duration<double>(start - last).count());
      last = start;
      // Pace to the target frame rate; without one, yield a little so a frame that
      // draws nothing does not spin a core.
      const int fps = Engine::Time::TargetFrameRate();
      const auto due = start + (fps > 0 ? std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / fps))
                                        : std::chrono::milliseconds(1));
      std::this_thread::sleep_until(due);
    }
    exitCode = EndRun(options, render);
  }
  CloseRun();
  Engine::Runtime::RemoveSystem(&render);
  Engine::Runtime::RemoveSystem(&window);
  return exitCode;
}

}  // namespace App
