#pragma once
// Program-long engine state that lives outside the objects: input, drawing settings,
// the immediate-mode labels, physics settings, the UI pointer. Each module that keeps
// some registers, from its own source file, how to clear it; Runtime::Reset clears it
// all together with the objects, routines, scenes and clocks, so that a reset engine
// behaves as a new one.
//
//   ENGINE_RESET_WITH_RUNTIME(Input, &Input::Reset);

namespace Engine {

class EngineState {
 public:
  using ResetFunction = void (*)();

  // Adds `reset` to what every Runtime::Reset runs, in the order added; true, so that it
  // can initialise a static.
  static bool OnReset(const char* module, ResetFunction reset);
  // Runs every registered reset.
  static void ResetAll();
  // The modules registered, in order (for tests).
  static int ModuleCount();
};

}  // namespace Engine

#define ENGINE_RESET_CONCAT_(a, b) a##b
#define ENGINE_RESET_NAME_(module) ENGINE_RESET_CONCAT_(kResetsWithRuntime_, module)
#define ENGINE_RESET_WITH_RUNTIME(module, reset)                                                   \
  namespace {                                                                                      \
  [[maybe_unused]] const bool ENGINE_RESET_NAME_(module) = ::Engine::EngineState::OnReset(#module, \
                                                                                          reset);  \
  }
