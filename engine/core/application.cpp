#include "engine/core/application.h"

namespace Engine {

std::string_view Application::Version() { return RUNNER_VERSION; }

void Application::Quit(int exitCode) {
  if (_quitRequested) return;  // the first request decides the exit code
  _quitRequested = true;
  _exitCode = exitCode;
}

}  // namespace Engine
