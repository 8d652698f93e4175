#include "app/headless_run.h"

#include <cstdio>

#include "app/run_setup.h"
#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/script_input.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace App {
namespace {

constexpr double kFrameTime = 1.0 / 60.0;

}  // namespace

int RunHeadless(const RunOptions& options) {
  Engine::Application::SetHeadless(true);

  std::optional<Engine::ScriptInput> script;
  if (!options.script.empty()) {
    std::string error;
    auto events = Engine::ScriptInput::Load(options.script, error);
    if (!events) {
      std::fprintf(stderr, "runner: --script: %s\n", error.c_str());
      return 2;
    }
    script.emplace(std::move(*events));
  } else {
    script.emplace(std::vector<Engine::ScriptEvent>{});
  }

  // A screenshot needs pictures: a hidden window draws them off screen at the
  // design size. Input still comes from the script alone.
  Engine::Window window;
  if (!options.screenshot.empty()) {
    std::string error;
    Engine::Window::Options hidden;
    hidden.hidden = true;
    if (!window.Open(hidden, error)) {
      std::fprintf(stderr, "runner: --screenshot: %s\n", error.c_str());
      return 2;
    }
  }
  Engine::RenderSystem render;
  render.SetKeepLastFrame(!options.screenshot.empty());

  int firstScene = 0;
  if (!BeginRun(options, "null", firstScene)) return 2;
  // Real time follows the frames, so a run is the same however fast the machine is.
  Engine::Time::SetRealtimeSource([] { return Engine::Time::UnscaledTime(); });
  Engine::Runtime::AddSystem(&*script);
  Engine::Runtime::AddSystem(&render);

  int exitCode = 1;
  if (!Engine::SceneManager::LoadSceneNow(firstScene)) {
    std::fprintf(stderr, "runner: the first scene could not be loaded (see the log)\n");
  } else {
    while (!Engine::Application::IsQuitRequested()) {
      if (options.frames && Engine::Time::FrameCount() >= *options.frames) break;
      if (options.seconds && Engine::Time::GetTime() + Engine::Time::kEpsilon >= *options.seconds)
        break;
      Engine::Runtime::Step(kFrameTime);
    }
    exitCode = EndRun(options, render);
  }
  CloseRun();
  Engine::Runtime::RemoveSystem(&render);
  Engine::Runtime::RemoveSystem(&*script);
  return exitCode;
}

}  // namespace App
