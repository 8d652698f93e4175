#pragma once
// The running program: a request to quit, with the exit code the program ends with, and
// the notices that the app was paused (focus lost, minimised) or resumed.

#include <functional>
#include <utility>
#include <vector>

namespace Engine {

class Application {
 public:
  // Asks the main loop to stop after the current frame.
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested() { return _quitRequested; }
  static int ExitCode() { return _exitCode; }
  // True in a run without a window (tests, headless runs).
  static bool IsHeadless() { return _headless; }
  static void SetHeadless(bool headless) { _headless = headless; }
  // Pause notices: the window sends them when it loses or regains focus or is minimised
  // and restored; a script sends them in a headless run. A repeated notice is ignored.
  using PauseListener = std::function<void(bool paused)>;
  static void NotifyPause(bool paused);
  static bool IsPaused() { return _paused; }
  // Returns an id for RemovePauseListener.
  static int AddPauseListener(PauseListener listener);
  static void RemovePauseListener(int id);

  // Forgets a quit request (tests).
  static void ResetQuit() {
    _quitRequested = false;
    _exitCode = 0;
    _paused = false;
  }

 private:
  static inline bool _quitRequested = false;
  static inline bool _headless = true;
  static inline int _exitCode = 0;
  static inline bool _paused = false;
  static inline int _nextListenerId = 1;
  static inline std::vector<std::pair<int, PauseListener>> _pauseListeners;
};

}  // namespace Engine
