// runner in a browser: the game on the page's canvas. Options come from the page's
// query string (`?autoplay&stage=3&seed=5&mechanic=B_Base`), read as the command line's
// options of the same names; what needs files of its own (--data-dir, --script,
// --record, --dump-state, --screenshot, --audio, --headless, --validate-stages) does not
// exist here. `fixed-step` advances each frame by 1/60 s, as a headless run does, so a
// seed gives the same run as `runner --headless`.

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_source.h"
#include "app/run_limits.h"
#include "app/run_options.h"
#include "app/run_setup.h"
#include "engine/core/application.h"
#include "engine/core/player_prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/platform/web/web_page.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace Runner {
namespace {

constexpr double kFixedFrameTime = 1.0 / 60.0;
// The IndexedDB-backed data folder that web_page.js mounts.
constexpr const char* kDataFolder = "/data";

// Query parameters that are options of the runner command.
constexpr std::array<std::string_view, 8> kPageOptions = {
    "autoplay", "stage", "until-stage", "seed", "mechanic", "frames", "seconds", "scene"};

struct PageRun {
  RunOptions options;
  bool fixedStep = false;
  std::unique_ptr<Engine::RuntimeSystem> input;
  Engine::Window window;
  Engine::RenderSystem render;
  std::optional<RunLimits> limits;
};

void Fail(const std::string& message) {
  std::fprintf(stderr, "runner: %s\n", message.c_str());
  Engine::WebPage::ShowMessage(message);
  Engine::WebPage::SetStatus("failed");
}

// The query string as command-line words; false, with `error`, for a parameter that is
// not an option of the page.
bool CommandLineOf(std::vector<std::string>& words, bool& fixedStep, std::string& error) {
  words = {"runner"};
  for (const auto& [key, value] : Engine::WebPage::QueryParameters()) {
    if (key == "fixed-step" && value.empty()) {
      fixedStep = true;
      continue;
    }
    if (std::find(kPageOptions.begin(), kPageOptions.end(), key) == kPageOptions.end()) {
      error = "the page has no option \"" + key + "\"";
      return false;
    }
    words.push_back("--" + key);
    if (!value.empty()) words.push_back(value);
  }
  return true;
}

bool Frame(PageRun& run, double realDelta) {
  Engine::Runtime::Step(run.fixedStep ? kFixedFrameTime : realDelta);
  std::optional<int> limit = run.limits->Reached();
  if (!limit && Engine::Application::IsQuitRequested()) limit = Engine::Application::ExitCode();
  if (!limit) return true;
  // The page stays as the run left it: the last picture, and the state for runner.stateDump().
  EndRun(run.options, run.render, *limit);
  Engine::WebPage::SetStatus("ended");
  return false;
}

}  // namespace
}  // namespace Runner

int main() {
  using namespace Runner;
  // Never destroyed: the page keeps running the program after main hands over.
  static PageRun* run = new PageRun;
  std::vector<std::string> words;
  std::string error;
  if (!CommandLineOf(words, run->fixedStep, error)) {
    Fail(error);
    return 2;
  }
  std::vector<const char*> argv;
  for (const std::string& word : words)
    argv.push_back(word.c_str());
  int exitCode = 0;
  auto options = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), exitCode);
  if (!options) {
    Fail("the page's options are not understood (see the console)");
    return exitCode;
  }
  run->options = std::move(*options);
  run->options.dataDir = kDataFolder;
  if (!ChooseInputSource(run->options, run->input, error)) {
    Fail(error);
    return 2;
  }
  Engine::Window::Options canvas;
  canvas.es = true;
  if (!run->window.Open(canvas, error)) {
    Fail(error + " (this browser has no WebGL 2)");
    return 2;
  }
  Engine::Application::SetHeadless(false);
  int firstScene = 0;
  if (!BeginRun(run->options, "default", firstScene, exitCode)) {
    Fail("the run could not start (see the console)");
    return exitCode;
  }
  if (run->fixedStep) Engine::Time::SetRealtimeSource([] { return Engine::Time::UnscaledTime(); });
  run->window.SetFeedsInput(run->input == nullptr);
  Engine::Runtime::AddSystem(&run->window);
  if (run->input) Engine::Runtime::AddSystem(run->input.get());
  Engine::Runtime::AddSystem(&run->render);
  if (!LoadFirstScene(firstScene)) {
    Fail("the first scene could not be loaded (see the console)");
    return 1;
  }
  run->limits.emplace(run->options);
  // A tab is closed rather than quit: the preferences are kept each time it is hidden.
  Engine::WebPage::OnHidden([] { Engine::PlayerPrefs::Save(); });
  Engine::WebPage::ShowMessage("");
  Engine::WebPage::SetStatus("running");
  Engine::WebPage::RunFrames([](double delta) { return Frame(*run, delta); });
}
