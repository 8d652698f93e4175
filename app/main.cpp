// runner: the game. `runner --help` lists the options.

#include <cstdio>
#include <cstdlib>

#include "app/headless_run.h"
#include "app/run_options.h"
#include "app/stage_validation.h"
#include "app/window_run.h"
#include "engine/core/sanitizer.h"

namespace {

// Ends the program once a run has closed what it opened (state dump, recording,
// preferences and log written, recorders flushed): what is left is memory (loaded
// templates, registries), which the system takes back at once; taking it apart piece
// by piece was a tenth of a headless start-up. Under the address sanitizer the program
// ends the ordinary way, so that its leak check still sees what a run leaves behind.
[[noreturn]] void Leave(int exitCode) {
#if RUNNER_ADDRESS_SANITIZER
  std::exit(exitCode);
#else
  std::fflush(nullptr);
  std::_Exit(exitCode);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = Runner::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->validateStages) return Runner::ValidateStages(*options);
  if (options->headless) Leave(Runner::RunHeadless(*options));
  Leave(Runner::RunWindowed(*options));
}
