#pragma once
// Where a run ends by itself: --frames, --seconds and --until-stage.

#include <optional>

#include "app/run_options.h"

namespace Runner {

class RunLimits {
 public:
  explicit RunLimits(const RunOptions& options) : _options(options) {}
  // Between frames: the run's exit code once a limit is reached (0, or 3 when a frame
  // or time limit comes before the stage awaited by --until-stage), with a one-line
  // reason on standard error; nothing while the run goes on.
  std::optional<int> Reached() const;

 private:
  const RunOptions& _options;
};

}  // namespace Runner
