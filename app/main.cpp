// runner: the game. `runner --help` lists the options.

#include "app/headless_run.h"
#include "app/run_options.h"
#include "app/stage_validation.h"
#include "app/window_run.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = Runner::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->validateStages) return Runner::ValidateStages(*options);
  if (options->headless) return Runner::RunHeadless(*options);
  return Runner::RunWindowed(*options);
}
