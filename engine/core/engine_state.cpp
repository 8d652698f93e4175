#include "engine/core/engine_state.h"

#include <vector>

namespace Engine {
namespace {

struct Entry {
  const char* module;
  EngineState::ResetFunction reset;
};

// Made on first use: the registering statics of other files may run before this file's.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool EngineState::OnReset(const char* module, ResetFunction reset) {
  if (reset) Entries().push_back({module, reset});
  return true;
}

void EngineState::ResetAll() {
  for (const Entry& entry : Entries())
    entry.reset();
}

int EngineState::ModuleCount() {
  return static_cast<int>(Entries().size());
}

}  // namespace Engine
