/*
 * Carries the application object through its life: Awake claims the single static slot and hooks
 * the log and pause events, Start launches the start-up routine, and OnDestroy removes the hooks.
 * An error raised on the main thread is forwarded at once, while one from another thread passes
 * through a locked queue that Update empties. The language lives in the player preferences behind
 * a static cache, so it can be read without an object. Callbacks that may come late hold a Ref or
 * shared state instead of a bare pointer.
 */
#include "framework/core/app.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/system_info.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/services/app_analytics_service.h"
#include "engine/services/crash_reporting_service.h"
#include "engine/services/services.h"
#include "engine/services/social_platform_service.h"
#include "framework/buildtools/build_setting.h"
#include "framework/core/analytics.h"
#include "framework/core/audio/audio_manager.h"
#include "framework/core/slack_logger.h"
#include "framework/core/user.h"

namespace Quillfen::Core {
namespace {

using BuildTools::BuildSetting;

constexpr const char* LANGUAGE_KEY = "sa_l";
constexpr const char* CHANGED_LANGUAGE_KEY = "sa_cl";

// What the dependency check's answer reaches: shared with the answering thread, so an
// answer after the give-up touches nothing that has ended.
struct DependencyAnswer {
  // Cleared last by the answering callback, after unavailable is written, so a poller that reads
  // false finds the answer complete.
  std::atomic<bool> waiting{true};
  std::mutex mutex;
  std::optional<std::string> unavailable;  // the status name, when not available
};

}  // namespace

// Log lines from threads other than the main one wait here for the next frame: the
// receiver touches the scene and the reporter, which only the main thread may.
struct App::WorkerLog {
  struct Line {
    std::string condition, stackTrace;
    Engine::LogType type;
  };
  // Taken when the queue is built, so InitErrorSender has to run on the main thread.
  std::thread::id mainThread = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<Line> lines;
};

void App::Reflect(Engine::TypeBuilder<App>&) {}
ENGINE_REGISTER_COMPONENT(App);

// Defaulted here because the unique_ptr member needs the complete SlackLogger, which the header
// only declares.
App::App() = default;
App::~App() = default;

// ---- language ----

int App::Language() {
  if (_language == UNREAD_LANGUAGE) {
    // An unknown stored number is replaced by DEFAULT_LAN in the cache only; the preference keeps
    // its value.
    const int stored = Engine::PlayerPrefs::GetInt(LANGUAGE_KEY, DEFAULT_LAN);
    _language = Engine::SystemInfo::IsDefinedLanguage(stored) ? stored : DEFAULT_LAN;
  }
  return _language;
}

void App::SetLanguage(int language) {
  // Language() fills the cache first, so picking the language already in use writes nothing and
  // leaves the changed flag alone.
  if (language == Language()) return;
  _language = language;
  Engine::PlayerPrefs::SetInt(LANGUAGE_KEY, language);
  SetIsChangedLanguage(true);
}

bool App::IsChangedLanguage() {
  return Engine::PlayerPrefs::GetInt(CHANGED_LANGUAGE_KEY, 0) == 1;
}

void App::SetIsChangedLanguage(bool changed) {
  Engine::PlayerPrefs::SetInt(CHANGED_LANGUAGE_KEY, changed ? 1 : 0);
}

// ---- the singleton ----

App* App::Instance() { return singleton.Get(); }

bool App::IsInitialized() {
  const App* app = singleton.Get();
  return app != nullptr && app->_isInitialized;
}

Engine::RoutineHandle App::Coroutine(Engine::Routine co) {
  App* app = singleton.Get();
  if (app == nullptr) {
    Engine::Debug::LogError("[App.Coroutine] there is no application object to run the routine");
    return {};
  }
  return app->StartCoroutine(std::move(co));
}

void App::CancelCoroutine(Engine::RoutineHandle co) {
  if (App* app = singleton.Get()) app->StopCoroutine(co);
}

App* App::CreateIfMissing() {
  if (App* app = singleton.Get()) return app;
  // The new object's Awake fills the slot, which is why it is read again below; it is still null
  // if the template fails to load.
  const auto origin = Engine::Template::Load(TEMPLATE_PATH);
  if (origin) origin->Instantiate();
  return singleton.Get();
}

void App::RegistDontDestroy() {
  App* app = singleton.Get();
  if (app == nullptr) return;
  Engine::GameObject* object = app->GetGameObject();
  object->SetActive(true);
  // Only a root object can outlive its scene.
  if (object->GetTransform()->Parent() != nullptr) object->GetTransform()->SetParent(nullptr);
  Engine::DontDestroyOnLoad(object);
}

void App::ResetStatics() {
  _language = UNREAD_LANGUAGE;
  _initFB = false;
  _keepFullLog = false;
  // Only empties the slot: the object itself lives on, and the next Awake can claim the place.
  singleton.Reset();
}

// ---- creation ----

void App::Awake() {
  User::Init();
  // SetKeepFullLog has to be called before this point to count. A duplicate also runs these first
  // lines, since the slot is checked after them.
  if (!BuildSetting::IS_DEV() && !_keepFullLog) Engine::Debug::SetFilterLogType(Engine::LogType::Error);
  _isInitialized = false;
  Engine::Time::SetTargetFrameRate(60);
  App* live = singleton.Get();
  if (live == nullptr) {
    singleton = this;
  } else if (live != this) {
    // A second application object goes at the end of the frame, and never listens to
    // the log: its listener would outlive it.
    _isDuplicate = true;
    Engine::Destroy(GetGameObject());
    return;
  }
  InitErrorSender();
  _pauseListener = Engine::Application::AddPauseListener(
      [handle = Engine::Ref<App>(this)](bool paused) {
        if (App* app = handle.Get()) app->OnApplicationPause(paused);
      });
}

void App::Start() {
  // Destruction waits for the end of the frame, so Start can still reach a duplicate; the flag
  // keeps it from running a second start-up.
  if (_isDuplicate) return;
  StartCoroutine(Co_Start());
}

void App::Update() {
  if (!_workerLog) return;
  std::vector<WorkerLog::Line> lines;
  {
    // The lock covers only the swap, so threads that log are not held up by the forwarding; lines
    // they add meanwhile wait for the next Update.
    std::lock_guard lock(_workerLog->mutex);
    if (_workerLog->lines.empty()) return;
    lines.swap(_workerLog->lines);
  }
  for (const auto& line : lines) LogMessageReceiver(line.condition, line.stackTrace, line.type);
}

void App::OnDestroy() {
  // A duplicate returned from Awake with both ids at 0 and another object in the slot, so here it
  // removes and resets nothing.
  if (_logListener != 0) Engine::Debug::RemoveListener(_logListener);
  if (_pauseListener != 0) Engine::Application::RemovePauseListener(_pauseListener);
  _logListener = _pauseListener = 0;
  if (singleton.Get() == this) singleton.Reset();
}

// ---- start-up ----

Engine::Routine App::Co_Start() {
  // Step numbers count the NextFrame waits so far: one each after 0 and 1, two each after 2, 4, 6
  // and 8, which gives 0, 1, 2, 4, 6, 8, 10. An added wait shifts every number behind it.
  const auto frame = [this](int number) { _startupFrame = number; };
  frame(0);
  RegistDontDestroy();
  co_await Engine::NextFrame{};

  frame(1);
  // Static, so a later application object in the same run skips this step.
  if (!_initFB) {
    // The recorded platform starts at once; a device's SDK would activate the app from
    // its own completion, which comes to the same call.
    Engine::SocialPlatformService& social = Engine::Services::SocialPlatform();
    if (!social.IsInitialized()) social.Init();
    if (social.IsInitialized()) social.ActivateApp();
    _initFB = true;
  }
  co_await Engine::NextFrame{};

  frame(2);
  Audio::AudioManager::Init(64, 64, 32);
  co_await Engine::NextFrame{};
  co_await Engine::NextFrame{};

  frame(4);
  Engine::Services::SocialPlatform().SetAdvertiserTrackingEnabled(true);
  co_await Engine::NextFrame{};
  co_await Engine::NextFrame{};

  frame(6);
  Analytics::Init();
  co_await Engine::NextFrame{};
  co_await Engine::NextFrame{};

  frame(8);
  // Set before the dependency check, so code that tests IsInitialized does not sit through that
  // wait.
  _isInitialized = true;
  co_await Engine::NextFrame{};
  co_await Engine::NextFrame{};

  frame(LAST_STARTUP_FRAME);
  co_await InitFirebase();
  // Reached whatever the check said: InitFirebase returns normally on success, on an unavailable
  // service and on giving up.
  _startupDone = true;
}

Engine::Routine App::InitFirebase() {
  auto answer = std::make_shared<DependencyAnswer>();
  double timer = FIREBASE_WAIT;
  // The check answers on its own time (and maybe its own thread); only the shared
  // answer is touched there, so an answer after the give-up reaches nothing that ended.
  Engine::Services::AppAnalytics().CheckDependencies([answer](bool available) {
    if (!available) {
      std::lock_guard lock(answer->mutex);
      answer->unavailable = "UnavailableOther";
    }
    answer->waiting.store(false);
  });
  while (answer->waiting.load()) {
    // Unscaled time keeps the limit running while the game's time scale is 0. With frames of 4 s
    // the timer goes 11, 7, 3, -1 and the fourth pass gives up, without a log line. An answer
    // given during the call itself skips the loop.
    timer -= Engine::Time::UnscaledDeltaTime();
    if (timer < 0) co_return;
    co_await Engine::NextFrame{};
  }
  {
    std::lock_guard lock(answer->mutex);
    if (answer->unavailable)
      Engine::Debug::LogError("Could not resolve all Firebase dependencies " + *answer->unavailable);
  }
  co_await Engine::NextFrame{};
}

// ---- pause ----

void App::OnApplicationPause(bool paused) {
  // A pause at 100 s and a return at 105 s is short, as the comparison is strict; a return at 106
  // s is long.
  const double now = Engine::Time::RealtimeSinceStartup();
  if (paused) {
    _pausedTime = now;
    return;
  }
  // Never paused before counts as a long pause.
  const bool longPause = !_pausedTime || now - *_pausedTime > LONG_PAUSE;
  Engine::SocialPlatformService& social = Engine::Services::SocialPlatform();
  // Until start-up step 8 has set _isInitialized, a return activates nothing here.
  if (longPause && _isInitialized && social.IsInitialized()) social.ActivateApp();
}

// ---- errors ----

void App::InitErrorSender() {
  if (BuildSetting::IS_DEV()) {
    _slack = std::make_unique<SlackLogger>();
    _slack->SetupAdditionalData("Device Name", Engine::SystemInfo::DeviceName());
    _slack->SetupAdditionalData("Device Model", Engine::SystemInfo::DeviceModel());
    _slack->SetupAdditionalData("Operating System", Engine::SystemInfo::OperatingSystem());
  }
  // Built before the listener, which keeps its own share: a thread that logs while the object is
  // going away still has a queue to write to.
  _workerLog = std::make_shared<WorkerLog>();
  _logListener = Engine::Debug::AddListener(
      [handle = Engine::Ref<App>(this), queue = _workerLog](
          const std::string& condition, const std::string& stackTrace, Engine::LogType type) {
        if (std::this_thread::get_id() != queue->mainThread) {
          // Tested before locking, so ordinary lines from other threads never contend for the
          // mutex.
          if (type != Engine::LogType::Error && type != Engine::LogType::Exception) return;
          std::lock_guard lock(queue->mutex);
          queue->lines.push_back({condition, stackTrace, type});
          return;
        }
        if (App* app = handle.Get()) app->LogMessageReceiver(condition, stackTrace, type);
      });
}

void App::LogMessageReceiver(const std::string& condition, const std::string& stackTrace,
                             Engine::LogType type) {
  // Queued lines have passed this test already; lines from the main thread arrive unfiltered.
  if (type != Engine::LogType::Error && type != Engine::LogType::Exception) return;
  Engine::Services::CrashReporting().Log(condition + stackTrace);
  if (_slack) _slack->SendToRemote(condition, stackTrace);
}

}  // namespace Quillfen::Core
