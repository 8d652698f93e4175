#pragma once
// Records what feeds Input, whatever the source (window events, a script, a player
// program), as script text that ScriptInput plays back on the same frames.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace Engine {

class InputRecorder {
 public:
  // Listens to Input from now on; only one recorder listens at a time.
  InputRecorder();
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  const std::vector<ScriptEvent>& Events() const { return _events; }
  // The recording as script lines, one event per line in the order fed.
  std::string Text() const;
  // Writes Text() to `file`, whole or not at all; false (logged) when the write failed.
  bool Save(const std::filesystem::path& file) const;

 private:
  std::vector<ScriptEvent> _events;
};

}  // namespace Engine
