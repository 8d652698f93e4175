/*
 * Collects the events that Input's listener hears and formats them as script lines through
 * ScriptInput::Format. The listener captures this, so the destructor removes it before _events is
 * destroyed.
 */
#include "engine/input/input_recorder.h"

#include "engine/core/file_util.h"
#include "engine/input/script_input.h"

namespace Engine {

InputRecorder::InputRecorder() {
  Input::SetListener([this](const ScriptEvent& event) { _events.push_back(event); });
}

InputRecorder::~InputRecorder() {
  Input::SetListener({});
}

std::string InputRecorder::Text() const {
  std::string text;
  for (const ScriptEvent& event : _events) {
    text += ScriptInput::Format(event);
    text += '\n';
  }
  return text;
}

bool InputRecorder::Save(const std::filesystem::path& file) const {
  return Files::WriteAtomic(file, Text());
}

}  // namespace Engine
