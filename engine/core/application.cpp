#include "engine/core/application.h"

namespace Engine {

void Application::Quit(int exitCode) {
  if (_quitRequested) return;  // the first request decides the exit code
  _quitRequested = true;
  _exitCode = exitCode;
}

}  // namespace Engine

namespace Engine {

void Application::NotifyPause(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  // A copy: a listener may add or remove listeners.
  const auto listeners = _pauseListeners;
  for (const auto& [id, listener] : listeners) listener(paused);
}

int Application::AddPauseListener(PauseListener listener) {
  if (!listener) return 0;
  _pauseListeners.emplace_back(_nextListenerId, std::move(listener));
  return _nextListenerId++;
}

void Application::RemovePauseListener(int id) {
  std::erase_if(_pauseListeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace Engine
