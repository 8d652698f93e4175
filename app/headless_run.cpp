#include "app/headless_run.h"

#include <cstdio>
#include <memory>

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

constexpr double kFrameTime = 1.0 / 60.0;

}  // namespace

int RunHeadless(const RunOptions& options) {
  Engine::Application::SetHeadless(true);

  std::unique_ptr<Engine::RuntimeSystem> input;
  std::string error;
  if (!ChooseInputSource(options, input, error)) {
    std::fprintf(stderr, "runner: %s\n", error.c_str());
    return 2;
  }

  // A screenshot needs pictures: a hidden window draws them off screen at the
  // design size. Input still comes from the chosen source alone.
  Engine::Window window;
  if (!options.screenshot.empty()) {
    Engine::Window::Options hidden;
    hidden.hidden = true;
    if (options.renderScale) hidden.renderScale = static_cast<float>(*options.renderScale);
    if (!window.Open(hidden, error)) {
      std::fprintf(stderr, "runner: --screenshot: %s\n", error.c_str());
      return 2;
    }
  }
  Engine::RenderSystem render;
  render.SetKeepLastFrame(!options.screenshot.empty());

  int firstScene = 0, exitCode = 0;
  if (!BeginRun(options, "null", firstScene, exitCode)) return exitCode;
  // Real time follows the frames, so a run is the same however fast the machine is.
  Engine::Time::SetRealtimeSource([] { return Engine::Time::UnscaledTime(); });
  Engine::Runtime::AddSystem(input.get());
  Engine::Runtime::AddSystem(&render);

  exitCode = 1;
  if (!LoadFirstScene(firstScene)) {
    std::fprintf(stderr, "runner: the first scene could not be loaded (see the log)\n");
  } else {
    const RunLimits limits(options);
    std::optional<int> limit;
    while (!Engine::Application::IsQuitRequested() && !(limit = limits.Reached()))
      Engine::Runtime::Step(kFrameTime);
    exitCode = EndRun(options, render, limit.value_or(Engine::Application::ExitCode()));
  }
  CloseRun();
  Engine::Runtime::RemoveSystem(&render);
  Engine::Runtime::RemoveSystem(input.get());
  return exitCode;
}

}  // namespace Runner
