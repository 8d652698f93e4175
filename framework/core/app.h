#pragma once
// The application object: created in the first scene and kept for the whole run. On
// creation it loads the player data, sets the log filter and the frame rate, claims the
// singleton slot and installs the error sender; its start-up routine then starts the
// services one step per frame or two and waits (at most 15 s of unscaled time) for the
// app-analytics service to confirm its dependencies. It keeps the chosen interface
// language, tells the social platform when the app comes back after a long pause, and
// hosts routines that must survive scene loads.

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"

namespace Quillfen::Core {

class SlackLogger;

class App final : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<App>& t);

  static constexpr int DEFAULT_LAN = 10;          // English
  static constexpr int UNREAD_LANGUAGE = 42;      // the unrecognised language
  static constexpr double FIREBASE_WAIT = 15;     // seconds of unscaled time
  static constexpr double LONG_PAUSE = 5;         // seconds away that count as a new visit
  static constexpr int LAST_STARTUP_FRAME = 10;

  App();
  ~App() override;

  // The chosen interface language (a SystemLanguage number), stored under "sa_l".
  static int Language();
  static void SetLanguage(int language);
  // Whether the user has changed the language, stored under "sa_cl".
  static bool IsChangedLanguage();
  static void SetIsChangedLanguage(bool changed);
  // A live application object has passed its last service step.
  static bool IsInitialized();
  // The live application object, or null.
  static App* Instance();

  // Runs a routine on the application object, so that it survives scene loads; logs an
  // error and returns an empty handle when there is none.
  static Engine::RoutineHandle Coroutine(Engine::Routine co);
  static void CancelCoroutine(Engine::RoutineHandle co);
  // The resource path of the application object's template.
  static constexpr const char* TEMPLATE_PATH = "Quillfen/App";
  // Makes the application object from its template when there is none (a run that
  // starts in a scene other than the logo scene); returns the live one.
  static App* CreateIfMissing();
  // Makes the application object active and keeps it across scene loads.
  static void RegistDontDestroy();

  void Awake() override;
  void Start() override;
  // Hands on the log lines that other threads raised since the last frame.
  void Update() override;
  void OnDestroy() override;

  // Creates the error reporter (development builds) and listens to the log.
  void InitErrorSender();
  // Forwards errors and exceptions to the crash reporter and the error reporter.
  void LogMessageReceiver(const std::string& condition, const std::string& stackTrace,
                          Engine::LogType type);
  void OnApplicationPause(bool paused);

  // The start-up frame last reached (0 … 10), -1 before the routine starts.
  int StartupFrame() const { return _startupFrame; }
  // Whether the routine waits for the dependency check, has ended, and how.
  bool IsStartupDone() const { return _startupDone; }
  const SlackLogger* Reporter() const { return _slack.get(); }

  // Keeps the whole log even in a release build (the runner's --verbose).
  static void SetKeepFullLog(bool keep) { _keepFullLog = keep; }
  // Forgets the cached language and the social-platform start (tests).
  static void ResetStatics();

 private:
  Engine::Routine Co_Start();
  Engine::Routine InitFirebase();

  static inline int _language = UNREAD_LANGUAGE;
  static inline Engine::Ref<App> singleton;
  static inline bool _initFB = false;
  static inline bool _keepFullLog = false;

  bool _isInitialized = false;
  bool _startupDone = false;
  bool _isDuplicate = false;
  int _startupFrame = -1;
  std::unique_ptr<SlackLogger> _slack;
  // Real time of the last pause; empty before the first one.
  std::optional<double> _pausedTime;
  struct WorkerLog;
  std::shared_ptr<WorkerLog> _workerLog;  // shared with the log listener
  int _logListener = 0;
  int _pauseListener = 0;
};

}  // namespace Quillfen::Core
