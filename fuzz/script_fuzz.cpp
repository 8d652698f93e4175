// Script files: any text is read or refused with a line number, never a crash; and what
// is read, written back as a recording and read again, is the same events.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/script_input.h"
#include "fuzz/fuzz_support.h"

namespace {

bool Same(const Engine::ScriptEvent& a, const Engine::ScriptEvent& b) {
  return a.frame == b.frame && a.kind == b.kind && a.position.x == b.position.x &&
         a.position.y == b.position.y && a.key == b.key && a.touches == b.touches;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Engine::Debug::SetEchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto events = Engine::ScriptInput::Parse(text, "input", error);
  if (!events) {
    if (error.rfind("input:", 0) != 0) Fuzz::Broken("a refusal that names no line: " + error);
    return 0;
  }
  std::string recording;
  for (const Engine::ScriptEvent& event : *events)
    recording += Engine::ScriptInput::Format(event) + "\n";
  const auto again = Engine::ScriptInput::Parse(recording, "recording", error);
  if (!again) Fuzz::Broken("a recording that does not replay: " + error);
  if (again->size() != events->size()) Fuzz::Broken("a recording with other events");
  for (std::size_t i = 0; i < events->size(); ++i)
    if (!Same((*events)[i], (*again)[i])) Fuzz::Broken("a recording with other events");
  return 0;
}
