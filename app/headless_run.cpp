#include "app/headless_run.h"

#include <cstdio>
#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/input/script_input.h"
#include "game/common/game_state_dump.h"
#include "game/common/merge_type_helper.h"
#include "game/ingame/ui/ui_state_dump.h"

namespace App {
namespace {

constexpr double kFrameTime = 1.0 / 60.0;

void RegisterCoreSections() {
  Engine::StateDump::Register("frame", [] { return Engine::Time::FrameCount(); });
  Engine::StateDump::Register("time", [] { return Engine::Time::GetTime(); });
  Engine::StateDump::Register("scene", [] { return Engine::SceneManager::ActiveScene()->Name(); });
}

// The build index of the scene named by --scene (a name or an index); 0 when not given.
std::optional<int> FirstScene(const std::string& scene) {
  if (scene.empty()) return 0;
  const auto& names = Engine::SceneManager::BuildScenes();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == scene || std::to_string(i) == scene) return static_cast<int>(i);
  return std::nullopt;
}

// Keeps the previous run's log beside the new one.
void OpenLog() {
  const std::filesystem::path folder = Engine::Paths::PersistentDataPath();
  std::error_code ec;
  std::filesystem::rename(folder / "runner.log", folder / "runner.previous.log", ec);
  Engine::Debug::SetLogFile(folder / "runner.log");
}

}  // namespace

int RunHeadless(const RunOptions& options) {
  Engine::Application::SetHeadless(true);
  if (!options.dataDir.empty()) Engine::Paths::SetPersistentDataPath(options.dataDir);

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

  const std::optional<int> firstScene = FirstScene(options.scene);
  if (!firstScene) {
    std::fprintf(stderr, "runner: --scene: no scene \"%s\" in the build list\n",
                 options.scene.c_str());
    return 2;
  }

  OpenLog();
  std::string audioError;
  const auto audio =
      Engine::AudioOutput::Parse(options.audio.empty() ? "null" : options.audio, audioError);
  if (!audio || !Engine::AudioDevice::Open(*audio)) {
    std::fprintf(stderr, "runner: --audio: %s\n",
                 audio ? "the sound output could not be opened (see the log)" : audioError.c_str());
    Engine::Debug::SetLogFile({});
    return 2;
  }
  Engine::Random::InitState(options.seed);
  // Real time follows the frames, so a run is the same however fast the machine is.
  Engine::Time::SetRealtimeSource([] { return Engine::Time::UnscaledTime(); });
  Engine::Runtime::AddSystem(&*script);
  RegisterCoreSections();
  Zephlor::Common::GameStateDump::Register();
  Zephlor::InGame::UI::UIStateDump::Register();
  using Mechanic = Zephlor::Common::MergeTypeHelper::MechanicType;
  Zephlor::Common::MergeTypeHelper::SetTypeOverride(
      options.mechanic.empty() ? std::nullopt : Engine::EnumFromName<Mechanic>(options.mechanic));

  if (!Engine::SceneManager::LoadSceneNow(*firstScene)) {
    std::fprintf(stderr, "runner: the first scene could not be loaded (see the log)\n");
    Engine::Runtime::RemoveSystem(&*script);
    Zephlor::Common::GameStateDump::Unregister();
    Zephlor::InGame::UI::UIStateDump::Unregister();
    Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
    Engine::AudioDevice::Close();
    return 1;
  }

  while (!Engine::Application::IsQuitRequested()) {
    if (options.frames && Engine::Time::FrameCount() >= *options.frames) break;
    if (options.seconds && Engine::Time::GetTime() + Engine::Time::kEpsilon >= *options.seconds)
      break;
    Engine::Runtime::Step(kFrameTime);
  }

  int exitCode = Engine::Application::ExitCode();
  Engine::PlayerPrefs::Save();
  if (!options.dumpState.empty() && !Engine::StateDump::Write(options.dumpState)) {
    std::fprintf(stderr, "runner: --dump-state: cannot write %s\n", options.dumpState.c_str());
    exitCode = exitCode ? exitCode : 1;
  }
  Engine::Runtime::Reset();
  Engine::AudioDevice::Close();
  Engine::Runtime::RemoveSystem(&*script);
  Zephlor::Common::GameStateDump::Unregister();
  Zephlor::InGame::UI::UIStateDump::Unregister();
  Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
  Engine::Debug::SetLogFile({});
  return exitCode;
}

}  // namespace App
