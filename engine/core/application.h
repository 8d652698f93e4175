#pragma once
// The running program: a request to quit, with the exit code the program ends with, and
// the version it was built as.

#include <string_view>

namespace Engine {

class Application {
 public:
  // Asks the main loop to stop after the current frame.
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested() { return _quitRequested; }
  static int ExitCode() { return _exitCode; }
  // The app's version, as the build gives it ("1.0.0").
  static std::string_view Version();
  // True in a run without a window (tests, headless runs).
  static bool IsHeadless() { return _headless; }
  static void SetHeadless(bool headless) { _headless = headless; }
  // Forgets a quit request (tests).
  static void ResetQuit() {
    _quitRequested = false;
    _exitCode = 0;
  }

 private:
  static inline bool _quitRequested = false;
  static inline bool _headless = true;
  static inline int _exitCode = 0;
};

}  // namespace Engine
