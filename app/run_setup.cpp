/*
 * Prepares the process-wide engine and game state for a run, and afterwards writes its results and
 * clears that state again. BeginRun comes first, then LoadFirstScene, then EndRun once the frames
 * are done, and CloseRun last. EndRun must come before CloseRun, which drops the recorder and
 * unregisters dump sections that EndRun still needs. The recorder is the one object held here
 * between the calls; the rest lives in the static state of the classes called.
 */
#include "app/run_setup.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/core/application.h"
#include "engine/core/file_util.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "engine/core/time.h"
#include "engine/input/input_recorder.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/net/web_request.h"
#include "engine/services/services.h"
#include "framework/buildtools/build_setting.h"
#include "framework/core/app.h"
#include "framework/core/app_state_dump.h"
#include "framework/core/file_save_util.h"
#include "framework/core/framework_state_dump.h"
#include "framework/core/loader.h"
#include "framework/core/user.h"
#include "framework/util/frame_helper.h"
#include "game/common/merge_type_helper.h"
#include "game/dump/enemy_state_dump.h"
#include "game/dump/game_state_dump.h"
#include "game/dump/runner_state_dump.h"
#include "game/dump/scenery_state_dump.h"
#include "game/dump/ui_state_dump.h"

namespace Runner {
namespace {

// The --record recording, from BeginRun to CloseRun.
std::unique_ptr<Engine::InputRecorder> recorder;

// These sections are registered before a scene is loaded, so ActiveScene() is called inside the
// function and not here.
void RegisterCoreSections() {
  Engine::StateDump::Register("frame", [] { return Engine::Time::FrameCount(); });
  Engine::StateDump::Register("time", [] { return Engine::Time::GetTime(); });
  Engine::StateDump::Register("scene", [] { return Engine::SceneManager::ActiveScene()->Name(); });
}

// The build index of the scene named by --scene (a name or an index); 0 when not given.
std::optional<int> FirstScene(const std::string& scene) {
  // An index is compared as text, so "2" finds the third scene but "02" finds nothing unless a
  // scene has that name. Where one scene's name equals another's index, the lower position wins.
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
  // The rename has to come before the new log is opened under the same name. Its error is ignored,
  // since on a first run there is no earlier log to move.
  std::filesystem::rename(folder / "runner.log", folder / "runner.previous.log", ec);
  Engine::Debug::SetLogFile(folder / "runner.log");
}

// The outside services record their calls to analytics.jsonl in the data folder; the
// previous run's file is kept beside it.
void OpenServiceRecords() {
  const std::filesystem::path folder = Engine::Paths::PersistentDataPath();
  std::error_code ec;
  std::filesystem::rename(folder / "analytics.jsonl", folder / "analytics.previous.jsonl", ec);
  auto file = std::make_shared<Engine::FileRecorder>(folder / "analytics.jsonl");
  // A recorder whose file did not open is not handed over; the services get null and the run goes
  // on.
  Engine::Services::Reset(file->IsOpen() ? file : nullptr);
}

// Why progress could not be kept in the data folder, or nothing when it can: the folder
// cannot be made or written (a file, under /proc, a name too long), or the player data
// or preferences file is a folder.
std::optional<std::string> DataFolderFault() {
  const std::filesystem::path folder = Engine::Paths::PersistentDataPath();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return "the data folder " + folder.string() + " cannot be made";
  if (!Engine::Files::CanWrite(folder / ".runner-write-check"))
    return "the data folder " + folder.string() + " cannot be written";
  for (const std::filesystem::path& file :
       {Quillfen::Core::FileSaveUtil::FilePath("UserData"), Engine::PlayerPrefs::FilePath()}) {
    // A folder standing in the file's place leaves the data folder itself writable, so the write
    // check above would not notice it.
    if (std::filesystem::is_directory(file, ec))
      return "the data file " + file.string() + " is a folder";
  }
  return std::nullopt;
}

}  // namespace

// The checks that can end the run come before the state dump sections, the overrides and the saved
// stage are touched. exitCode is 2 for a bad option and 1 for a data folder fault in a headless
// run. It is still 2 when this returns true, so the caller must set its own code afterwards.
bool BeginRun(const RunOptions& options, const char* defaultAudio, int& firstScene, int& exitCode) {
  exitCode = 2;
  const std::optional<int> scene = FirstScene(options.scene);
  if (!scene) {
    std::fprintf(stderr, "runner: --scene: no scene \"%s\" in the build list\n",
                 options.scene.c_str());
    return false;
  }
  firstScene = *scene;
  // This must come before the folder check, the log and the service records, which all build their
  // paths from the data folder.
  if (!options.dataDir.empty()) Engine::Paths::SetPersistentDataPath(options.dataDir);
  if (const std::optional<std::string> fault = DataFolderFault()) {
    // Playing on would lose every stage won: a headless run stops, a window warns.
    if (Engine::Application::IsHeadless()) {
      std::fprintf(stderr, "runner: %s; progress could not be kept\n", fault->c_str());
      exitCode = 1;
      return false;
    }
    std::fprintf(stderr, "runner: %s; progress will not be kept\n", fault->c_str());
  }
  OpenLog();
  std::string audioError;
  // Without --audio the caller's default is parsed instead, such as the "null" that RunHeadless
  // passes.
  const auto audio = Engine::AudioOutput::Parse(
      options.audio.empty() ? std::string(defaultAudio) : options.audio, audioError);
  if (!audio || !Engine::AudioDevice::Open(*audio)) {
    std::fprintf(stderr, "runner: --audio: %s\n",
                 audio ? "the sound output could not be opened (see the log)" : audioError.c_str());
    // RunHeadless returns without calling CloseRun when this function fails, so the log file set
    // above is let go here.
    Engine::Debug::SetLogFile({});
    return false;
  }
  Engine::Random::InitState(options.seed);
  OpenServiceRecords();
  if (options.safeArea) {
    const auto& inset = *options.safeArea;
    Engine::Screen::SetSafeAreaInsets(inset[0], inset[1], inset[2], inset[3]);
  }
  // Without --dev the override is left empty rather than set to false, so the build setting is not
  // forced either way.
  Quillfen::BuildTools::BuildSetting::SetDevOverride(options.dev ? std::optional<bool>(true)
                                                                 : std::nullopt);
  Quillfen::Core::App::SetKeepFullLog(options.verbose);
  RegisterCoreSections();
  Quillfen::Core::AppStateDump::Register();
  Quillfen::Core::FrameworkStateDump::Register();
  Zephlor::Dump::GameStateDump::Register();
  Zephlor::Dump::EnemyStateDump::Register();
  Zephlor::Dump::SceneryStateDump::Register();
  Zephlor::Dump::UIStateDump::Register();
  Zephlor::Dump::RunnerStateDump::Register();
  using Mechanic = Zephlor::Common::MergeTypeHelper::MechanicType;
  // An empty --mechanic clears the override. Any other text has already been checked against the
  // enum's names by ParseCommandLine.
  Zephlor::Common::MergeTypeHelper::SetTypeOverride(
      options.mechanic.empty() ? std::nullopt : Engine::EnumFromName<Mechanic>(options.mechanic));
  if (options.stage) {
    // Loaded and saved before any scene runs, so the stage manager's own Init finds the
    // record in place and starts from this number.
    Quillfen::Core::User::Init();
    Quillfen::Core::User::SetStage(*options.stage);
    Quillfen::Core::User::Save();
  }
  // A recorder exists only when --record was given, and EndRun uses that to decide whether there
  // is anything to save.
  if (!options.record.empty()) recorder = std::make_unique<Engine::InputRecorder>();
  if (options.showFps) {
    Quillfen::Util::FrameHelper::Init(true, 10);
    Quillfen::Util::FrameHelper::SetVisible(true);
  }
  return true;
}

// The App is created only after the scene has loaded; when loading fails, nothing more is set up
// and the caller still has to call CloseRun.
bool LoadFirstScene(int firstScene) {
  if (!Engine::SceneManager::LoadSceneNow(firstScene)) return false;
  Quillfen::Core::App::CreateIfMissing();
  return true;
}

// Each output is tried even when an earlier one failed. A failed write turns exit code 0 into 1
// but leaves any other code alone, so a run that ended with 3 still reports 3.
int EndRun(const RunOptions& options, const Engine::RenderSystem& render, int exitCode) {
  Engine::PlayerPrefs::Save();
  if (recorder && !recorder->Save(options.record)) {
    std::fprintf(stderr, "runner: --record: cannot write %s\n", options.record.c_str());
    exitCode = exitCode ? exitCode : 1;
  }
  if (!options.dumpState.empty() && !Engine::StateDump::Write(options.dumpState)) {
    std::fprintf(stderr, "runner: --dump-state: cannot write %s\n", options.dumpState.c_str());
    exitCode = exitCode ? exitCode : 1;
  }
  if (!options.screenshot.empty()) {
    // An empty buffer stands both for no kept frame and for an encoding that gave nothing, so both
    // end in the same message. The caller has to turn on SetKeepLastFrame before the run, as
    // RunHeadless does.
    const auto frame = render.LastFrame();
    const auto png = frame ? frame->EncodeToPNG() : std::vector<std::uint8_t>{};
    if (png.empty() || !Engine::Files::WriteAtomic(
                           options.screenshot,
                           std::span(reinterpret_cast<const std::byte*>(png.data()), png.size()))) {
      std::fprintf(stderr, "runner: --screenshot: cannot write %s\n", options.screenshot.c_str());
      exitCode = exitCode ? exitCode : 1;
    }
  }
  return exitCode;
}

// The recorder is destroyed while the runtime is still set up, before ForgetRun resets it. A
// recording that EndRun has not saved is lost here.
void CloseRun() {
  recorder.reset();
  ForgetRun();
}

// Clears static state so that a later run in the same process does not inherit this one's
// overrides, data folder, player data or quit request.
void ForgetRun() {
  Engine::Runtime::Reset();
  Engine::AudioDevice::Close();
  // The recorder's last holder lets go: what is left of the file is written.
  Engine::Services::Reset();
  Quillfen::Core::FrameworkStateDump::Unregister();
  Quillfen::Core::AppStateDump::Unregister();
  Quillfen::Core::App::ResetStatics();
  Quillfen::Core::Loader::ResetStatics();
  Quillfen::Core::User::ResetForTests();
  Quillfen::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
  Quillfen::BuildTools::BuildSetting::Unload();
  Quillfen::Util::FrameHelper::Reset();
  Engine::WebRequests::Reset();
  Zephlor::Dump::GameStateDump::Unregister();
  Zephlor::Dump::EnemyStateDump::Unregister();
  Zephlor::Dump::SceneryStateDump::Unregister();
  Zephlor::Dump::UIStateDump::Unregister();
  Zephlor::Dump::RunnerStateDump::Unregister();
  Zephlor::Common::MergeTypeHelper::SetTypeOverride(std::nullopt);
  Engine::PlayerPrefs::Reload();
  Engine::Paths::SetPersistentDataPath({});
  Engine::Screen::Reset();
  Engine::Application::ResetQuit();
  // Drops the function RunHeadless installs to make real time follow the frames.
  Engine::Time::SetRealtimeSource({});
  // The log file is let go last, so it stays set during all the steps above.
  Engine::Debug::SetLogFile({});
}

}  // namespace Runner
