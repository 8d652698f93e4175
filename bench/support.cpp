#include "bench/support.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

#include "app/run_setup.h"
#include "engine/assets/resources.h"
#include "engine/core/paths.h"
#include "tests/support/process.h"

namespace Bench {
namespace {

struct Outcome {
  std::int64_t iterations;
  std::string missed;  // the label of a miss; empty when met
};

// Every check of every goal, in order. The library also calls a benchmark with fewer
// iterations while it finds how many to time; the runs it reports are those with the
// most iterations of their goal.
std::map<std::string, std::vector<Outcome>>& Outcomes() {
  static std::map<std::string, std::vector<Outcome>> outcomes;
  return outcomes;
}

}  // namespace

void CleanEngine(const benchmark::State&) {
  Runner::ForgetRun();
  Engine::Resources::Clear();
  Engine::Paths::SetPersistentDataPath(Testing::FreshFolder("bench-data"));
}

void CheckGoal(benchmark::State& state, bool met, const std::string& goal,
               const std::string& detail) {
  std::string label;
  if (!met) {
    label = "MISSED: " + goal + (detail.empty() ? "" : "; " + detail);
    state.SetLabel(label);
  }
  Outcomes()[goal].push_back({static_cast<std::int64_t>(state.iterations()), label});
}

int ReportMissedGoals() {
  int missedGoals = 0;
  for (const auto& [goal, outcomes] : Outcomes()) {
    std::int64_t most = 0;
    for (const Outcome& o : outcomes) most = std::max(most, o.iterations);
    int runs = 0, misses = 0;
    const Outcome* first = nullptr;
    for (const Outcome& o : outcomes) {
      if (o.iterations != most) continue;
      ++runs;
      if (o.missed.empty()) continue;
      ++misses;
      if (!first) first = &o;
    }
    if (!first) continue;
    if (missedGoals++ == 0) std::fprintf(stderr, "Missed goals:\n");
    std::fprintf(stderr, "  %s (%d of %d runs)\n", first->missed.c_str(), misses, runs);
  }
  return missedGoals ? 1 : 0;
}

}  // namespace Bench
