#pragma once
// What every benchmark shares: a clean engine to start from, and the goals checked where
// they are measured.
//
// A missed goal does not stop the benchmark: its line keeps every counter, its label reads
// "MISSED: <goal>", and at the end the program lists every miss and exits with code 1.
// (Skipping with an error would hide the counters, and the installed Google Benchmark
// crashes computing the statistics of --benchmark_repetitions when some repetitions erred
// and others did not.) A run that could not measure at all still ends with SkipWithError.

#include <benchmark/benchmark.h>

#include <string>

namespace Bench {

// Set up before each run of a benchmark: the engine and the program-long state as a fresh
// process has them, whatever ran before (no object, no sound output, no services, no
// cached asset, the application's statics forgotten), and a data folder of its own.
void CleanEngine(const benchmark::State&);

// A benchmark registered to start from a clean engine.
#define RUNNER_BENCHMARK(function) BENCHMARK(function)->Setup(::Bench::CleanEngine)

// Records a miss of `goal` for this run when `met` is false; `detail` (the first frames
// that allocated, say) follows it in the label. The goal's words name the benchmark in
// the list at the end.
void CheckGoal(benchmark::State& state, bool met, const std::string& goal,
               const std::string& detail = "");
// Prints the misses to standard error; the program's exit code (1 after a miss).
int ReportMissedGoals();

}  // namespace Bench
