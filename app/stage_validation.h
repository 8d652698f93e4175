#pragma once
// --validate-stages: plays every stage of the stage list headless with --autoplay, once
// in each mechanic type, each run in a fresh data folder under the temporary folder,
// and prints a table of the results.

#include "app/run_options.h"

namespace Runner {

// The table goes to standard output, one progress line per run to standard error.
// Returns 0 when every stage was won in the mechanic type it is made for, 1 when one
// was not or a run could not be made, 2 when the temporary folder cannot be made.
int ValidateStages(const RunOptions& options);

}  // namespace Runner
