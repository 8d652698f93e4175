// Stage 10 played by the built-in player in a real window, as a player's phone would show
// it: the program's own window run, at 540 x 960 and at 1080 x 1920. After a second of
// settling in, 600 frames are measured: the share of frames that take at most 16.7 ms
// from their start to their picture shown (goal: 95 %), the percentiles of that time and
// of the time between frame starts, the draw calls, texture binds and uploads per frame
// (goal: under 25 draw calls; the uploads' bytes with the part that was texture pixels),
// the triangle corners of mesh surfaces drawn (the software renderer allocates once per
// few hundred of them), heap allocations per frame, counted at the C library, so the
// driver's count too (goal: under 20; the run is labelled when above it), split by the
// module that asked (the program, the driver, other libraries), the processor time per
// frame of all the program's threads and of all but the main one (the software
// renderer's rasteriser threads; these move less with the machine's load than the frame
// times do; the main thread's includes the pacing's last moments, spent yielding), and
// the window's start-up, from the call that opens it to its shaders built (goal: under
// 200 ms).
//
// It needs an X server at least 1080 x 1920 and a software renderer, for example
//   xvfb-run -a -s "-screen 0 1200x2000x24" taskset -c 0-3
//       build-bench/bench/runner_bench --benchmark_filter=Window
// Each run plays in a child process of its own, so every run starts the program afresh.
// RUNNER_BENCH_RENDER_SCALE sets the run's --render-scale (1 draws the scene at full size).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "app/window_run.h"
#include "bench/support.h"
#include "engine/render/graphics.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSettleFrames = 60;
constexpr int kMeasuredFrames = 600;
constexpr double kFrameBudget = 1.0 / 60.0;

// What one run measured, sent from the child in one piece.
struct WindowRun {
  bool ok = false;
  double startupSeconds = 0;
  double withinBudget = 0;           // share of frames
  std::array<double, 3> busy{};      // 50th, 95th and 99th percentile, seconds
  std::array<double, 3> interval{};  // likewise, between frame starts
  double busyMax = 0;
  double cpuPerFrame = 0;              // seconds of processor time, every thread of the program
  double otherThreadsCpuPerFrame = 0;  // the same, of all but the main thread (the driver's)
  double drawCalls = 0, textureBinds = 0, uploads = 0, uploadBytes = 0, textureBytes = 0;
  double meshIndices = 0;
  double allocations = 0, driverAllocations = 0, programAllocations = 0, libraryAllocations = 0;
};

constexpr double kAllocationGoal = 20;  // per drawn frame

// Processor time the program (RUSAGE_SELF) or this thread (RUSAGE_THREAD) has used so far.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

// Plays the window run here and measures it (in the child).
WindowRun Play(int width, int height, const std::string& folder) {
  Runner::RunOptions options;
  options.scene = "GameScene";
  options.stage = 10;
  options.autoplay = true;
  options.audio = "null";
  options.dataDir = folder;
  options.frames = kSettleFrames + kMeasuredFrames;
  if (const char* scale = std::getenv("RUNNER_BENCH_RENDER_SCALE"))
    options.renderScale = std::atof(scale);

  WindowRun run;
  std::vector<double> busy, interval;
  busy.reserve(kMeasuredFrames);
  interval.reserve(kMeasuredFrames);
  Engine::RenderStats stats;
  int frame = 0;
  std::size_t allocationsAtStart = 0;
  Testing::AllocationSources sourcesAtStart;
  double cpuAtStart = 0, mainCpuAtStart = 0;
  Clock::time_point lastDone;
  const Clock::time_point begin = Clock::now();

  Runner::WindowRunHooks hooks;
  hooks.window.width = width;
  hooks.window.height = height;
  hooks.opened = [&] {
    run.startupSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  };
  hooks.frameDone = [&](double seconds) {
    const Clock::time_point now = Clock::now();
    if (++frame == kSettleFrames) {
      Testing::AttributeAllocations();
      sourcesAtStart = Testing::AllocationsBySource();
      allocationsAtStart = Testing::AllocationCalls();
      cpuAtStart = CpuSeconds(RUSAGE_SELF);
      mainCpuAtStart = CpuSeconds(RUSAGE_THREAD);
    }
    if (frame > kSettleFrames) {
      busy.push_back(seconds);
      interval.push_back(std::chrono::duration<double>(now - lastDone).count());
      stats += Engine::Graphics::Current().LastFrameStats();
    }
    lastDone = now;
  };
  const int exitCode = Runner::RunWindowed(options, hooks);
  const std::size_t allocations = Testing::AllocationCalls() - allocationsAtStart;
  const Testing::AllocationSources sources = Testing::AllocationsBySource();
  const double cpu = CpuSeconds(RUSAGE_SELF) - cpuAtStart;
  const double mainCpu = CpuSeconds(RUSAGE_THREAD) - mainCpuAtStart;
  if (busy.size() != kMeasuredFrames || (exitCode != 0 && exitCode != 3)) return run;

  const double n = kMeasuredFrames;
  run.ok = true;
  run.withinBudget = static_cast<double>(std::count_if(
                         busy.begin(), busy.end(), [](double s) { return s <= kFrameBudget; })) /
                     n;
  const double shares[] = {0.50, 0.95, 0.99};
  for (std::size_t i = 0; i < 3; ++i) {
    run.busy[i] = Percentile(busy, shares[i]);
    run.interval[i] = Percentile(interval, shares[i]);
  }
  run.busyMax = *std::max_element(busy.begin(), busy.end());
  run.cpuPerFrame = cpu / n;
  run.otherThreadsCpuPerFrame = (cpu - mainCpu) / n;
  run.drawCalls = stats.drawCalls / n;
  run.textureBinds = stats.textureBinds / n;
  run.uploads = stats.bufferUploads / n;
  run.uploadBytes = static_cast<double>(stats.uploadBytes) / n;
  run.textureBytes = static_cast<double>(stats.textureBytes) / n;
  run.meshIndices = static_cast<double>(stats.meshIndices) / n;
  // The run's end (saving, closing) comes after the last frame: counted up to it only.
  run.allocations = static_cast<double>(allocations) / n;
  run.driverAllocations = static_cast<double>(sources.driver - sourcesAtStart.driver) / n;
  run.programAllocations = static_cast<double>(sources.program - sourcesAtStart.program) / n;
  run.libraryAllocations = static_cast<double>(sources.libraries - sourcesAtStart.libraries) / n;
  return run;
}

// One run in a child process; false when it failed.
bool PlayInChild(int width, int height, WindowRun& run) {
  const std::string folder = Testing::FreshFolder("window-bench");
  int pipe[2];
  if (::pipe(pipe) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(pipe[0]);
    const WindowRun played = Play(width, height, folder);
    const bool sent = ::write(pipe[1], &played, sizeof played) == sizeof played;
    _exit(sent ? 0 : 1);
  }
  ::close(pipe[1]);
  const bool read = pid > 0 && ::read(pipe[0], &run, sizeof run) == sizeof run;
  ::close(pipe[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return read && run.ok;
}

void BM_WindowStage10(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run it under xvfb-run (see the top of window_bench.cpp)");
    return;
  }
  const int width = static_cast<int>(state.range(0));
  const int height = width * 16 / 9;
  WindowRun run;
  for (auto _ : state) {
    if (!PlayInChild(width, height, run)) {
      state.SkipWithError("the window run failed (no OpenGL 3.3, or stage 10 did not play)");
      return;
    }
  }
  state.counters["within_16.7ms_%"] = 100 * run.withinBudget;
  state.counters["busy_p50_ms"] = 1e3 * run.busy[0];
  state.counters["busy_p95_ms"] = 1e3 * run.busy[1];
  state.counters["busy_p99_ms"] = 1e3 * run.busy[2];
  state.counters["busy_max_ms"] = 1e3 * run.busyMax;
  state.counters["cpu_ms_per_frame"] = 1e3 * run.cpuPerFrame;
  state.counters["cpu_ms_per_frame_other_threads"] = 1e3 * run.otherThreadsCpuPerFrame;
  state.counters["interval_p50_ms"] = 1e3 * run.interval[0];
  state.counters["interval_p95_ms"] = 1e3 * run.interval[1];
  state.counters["interval_p99_ms"] = 1e3 * run.interval[2];
  state.counters["draw_calls"] = run.drawCalls;
  state.counters["texture_binds"] = run.textureBinds;
  state.counters["uploads"] = run.uploads;
  state.counters["upload_KB"] = run.uploadBytes / 1024;
  state.counters["texture_upload_KB"] = run.textureBytes / 1024;
  state.counters["mesh_indices"] = run.meshIndices;
  state.counters["allocations"] = run.allocations;
  state.counters["allocations_driver"] = run.driverAllocations;
  state.counters["allocations_program"] = run.programAllocations;
  state.counters["allocations_libraries"] = run.libraryAllocations;
  if (run.allocations >= kAllocationGoal)
    state.SetLabel("above the goal of " + std::to_string(static_cast<int>(kAllocationGoal)) +
                   " allocations per drawn frame");
  state.counters["startup_ms"] = 1e3 * run.startupSeconds;
}
// One run per repetition: report the median of three.
RUNNER_BENCHMARK(BM_WindowStage10)
    ->Arg(540)
    ->Arg(1080)
    ->ArgName("width")
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
