// runner: the game. `runner --help` lists the options.

#include <cstdio>

#include "app/headless_run.h"
#include "app/run_options.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = App::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->headless) return App::RunHeadless(*options);
  std::fputs("runner: this build has no window yet; run it with --headless\n", stderr);
  return 0;
}
