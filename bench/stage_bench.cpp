// A whole stage played by the real program: `runner --headless --autoplay` from start-up
// until the stage is won, on one core. Reports how many seconds of game time pass per
// second of wall-clock time, start-up included (goal: at least 400), and the program's
// own peak memory (goal: under 150 MB). Each iteration also runs a one-frame start-up
// alone, so the stage's own pace can be told apart from the program's start.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bench/support.h"
#include "tests/support/process.h"
#include "tests/support/steady_play.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
// A stage takes well under a minute of game time; a run this long has gone wrong.
constexpr int kFrameLimit = 20000;

struct ChildRun {
  int exitCode = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system time of the child
  double peakMegabytes = 0;
  std::string errorOutput;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

// The first processor this process may run on: the child is held to it alone.
int OneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) return cpu;
  return 0;
}

// The program played: this build's, or another build's named by RUNNER_BENCH_PROGRAM to
// compare two builds on the same machine.
std::string Program() {
  const char* other = std::getenv("RUNNER_BENCH_PROGRAM");
  return other && *other ? other : RUNNER_BINARY;
}

// The peak resident memory of a live process, in MiB (VmHWM of /proc/PID/status), or 0.
// It is the program's own: the rusage of a child also counts the pages of the benchmark
// it was forked from, which the kernel carries over to the program it executes.
double PeakMegabytesOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// Waits for a child that runs under this process's trace and reads its peak memory at
// the moment it exits, while its memory still exists (it stops there once). Returns
// the wait's status; signals the child receives are handed on to it.
int WaitTraced(pid_t pid, rusage& usage, double& peakMegabytes) {
  int status = 0;
  for (;;) {
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
    if (!WIFSTOPPED(status)) continue;
    int pass = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peakMegabytes = PeakMegabytesOf(pid);
    } else if (WSTOPSIG(status) == SIGTRAP) {
      // The stop after execv: from here on only its exit stops it.
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    } else {
      pass = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
  }
}

// Runs the runner program with `arguments` on one processor, its standard error into a
// file, and collects the child's own resource use (not that of earlier children).
ChildRun RunPinned(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<std::string> words{Program()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string errFile = folder + "/stderr.txt";
  const int processor = OneProcessor();

  ChildRun run;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    sched_setaffinity(0, sizeof one, &one);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0) _exit(126);
    dup2(err, STDERR_FILENO);
    dup2(null, STDOUT_FILENO);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return run;
  rusage usage{};
  const int status = WaitTraced(pid, usage, run.peakMegabytes);
  if (status == -1) return run;
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  run.errorOutput = Testing::ReadText(errFile);
  return run;
}

// The frames the run took to reach the next stage, from its closing line.
std::optional<long long> FramesToNextStage(const std::string& errorOutput) {
  static const std::regex line(R"(--until-stage: stage \d+ reached after (\d+) frames)");
  std::smatch m;
  if (!std::regex_search(errorOutput, m, line)) return std::nullopt;
  return std::stoll(m[1].str());
}

// The program's last line on standard error: what ended the run.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t newline = text.rfind('\n', end);
  const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(begin, end + 1 - begin);
}

std::vector<std::string> CommonArguments(const std::string& dataDir) {
  return {"--headless", "--scene", "GameScene", "--data-dir", dataDir};
}

void BM_FullStageHeadless(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0, startupSeconds = 0, peak = 0;
  for (auto _ : state) {
    const std::string folder = Testing::FreshFolder("stage-bench");
    auto stageArgs = CommonArguments(folder);
    stageArgs.insert(stageArgs.end(),
                     {"--autoplay", "--stage", std::to_string(stage), "--until-stage",
                      std::to_string(stage + 1), "--frames", std::to_string(kFrameLimit)});
    const ChildRun played = RunPinned(stageArgs, folder);
    const auto frames = FramesToNextStage(played.errorOutput);
    if (played.exitCode == 0 && played.peakMegabytes <= 0) {
      state.SkipWithError("the program's peak memory could not be read at its exit");
      break;
    }
    if (played.exitCode != 0 || !frames) {
      state.SkipWithError(("stage " + std::to_string(stage) + " was not won within " +
                           std::to_string(kFrameLimit) + " frames: " + LastLine(played.errorOutput))
                              .c_str());
      break;
    }
    // The same start-up and first frame, with no stage played after it.
    const std::string startFolder = Testing::FreshFolder("stage-bench-start");
    auto startArgs = CommonArguments(startFolder);
    startArgs.insert(startArgs.end(), {"--frames", "1"});
    const ChildRun started = RunPinned(startArgs, startFolder);
    if (started.exitCode != 0) {
      state.SkipWithError(("the start-up alone failed: " + LastLine(started.errorOutput)).c_str());
      break;
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(startFolder);

    gameSeconds += static_cast<double>(*frames) * kFrame;
    wallSeconds += played.wallSeconds;
    cpuSeconds += played.cpuSeconds;
    startupSeconds += started.wallSeconds;
    peak = std::max(peak, played.peakMegabytes);
  }
  if (wallSeconds <= 0) return;
  const double n = static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["after_startup_game_s_per_wall_s"] =
      gameSeconds / std::max(1e-9, wallSeconds - startupSeconds);
  state.counters["peak_MB"] = peak;
  // Near 1 on the one processor: the run was busy computing, not waiting or crowded out
  // by other programs; below it, the figure per processor second shows the program's own
  // pace on a busy machine.
  state.counters["cpu_s_per_wall_s"] = cpuSeconds / wallSeconds;
  state.counters["game_s_per_cpu_s"] = gameSeconds / std::max(1e-9, cpuSeconds);
  state.counters["game_s"] = gameSeconds / n;
  state.counters["wall_ms"] = 1e3 * wallSeconds / n;
  state.counters["startup_ms"] = 1e3 * startupSeconds / n;
}
RUNNER_BENCHMARK(BM_FullStageHeadless)
    ->DenseRange(1, 10)
    ->ArgName("stage")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Heap allocations per frame of a real stage played in this process by the built-in
// player, from frame 600 until its finish (frames of a stage change left out), and of the
// frames among them that made no object. The goal is 0 in every frame: a frame that
// allocates fails the benchmark, with the counts and the first such frames in its message.
void BM_SteadyPlayAllocations(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  std::size_t allocations = 0, frames = 0, quietAllocations = 0, quietFrames = 0, player = 0;
  std::size_t framesAllocating = 0;
  std::string allocating;
  for (auto _ : state) {
    const Testing::SteadyPlayCount count = Testing::CountSteadyPlayAllocations(stage, 600, 1800);
    if (!count.played || count.framesCounted == 0) {
      state.SkipWithError(("stage " + std::to_string(stage) + " was not under way at frame 600")
                              .c_str());
      return;
    }
    allocations += count.allocations;
    frames += static_cast<std::size_t>(count.framesCounted);
    quietAllocations += count.allocationsMakingNothing;
    quietFrames += static_cast<std::size_t>(count.framesMakingNothing);
    player += count.playerAllocations;
    framesAllocating += static_cast<std::size_t>(count.framesAllocating);
    for (const std::string& f : count.allocatingFrames)
      allocating += " " + f;
  }
  const double perFrame = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocations_per_frame"] = perFrame;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["frames_allocating"] =
      static_cast<double>(framesAllocating) / static_cast<double>(state.iterations());
  // The built-in player's own share.
  state.counters["player_allocations_per_frame"] =
      static_cast<double>(player) / static_cast<double>(frames);
  // The frames in which no object was made (no head, drop, effect or label).
  state.counters["making_nothing_allocations_per_frame"] =
      static_cast<double>(quietAllocations) / static_cast<double>(std::max<std::size_t>(1, quietFrames));
  // The first frames that allocated, "frame:count" ("+": objects were made in it).
  Bench::CheckGoal(state, allocations == 0,
                   "no allocation in steady play of stage " + std::to_string(stage),
                   "frame:count" + allocating);
}
RUNNER_BENCHMARK(BM_SteadyPlayAllocations)
    ->DenseRange(1, 10)
    ->ArgName("stage")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Heap allocations per frame of a won stage's success panel left on the screen, from the
// frame after it paid the stage's coins, for 240 frames: the coins flying into the
// counter, the counter counting up, the confetti. The goal is 0: a frame that allocates
// fails the benchmark. The most coins in flight and confetti pieces alive in one frame
// show the frames played both.
void BM_SuccessPanelAllocations(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  constexpr int kFrames = 240;
  std::size_t allocations = 0, frames = 0;
  int coins = 0, confetti = 0;
  std::string allocating;
  for (auto _ : state) {
    const Testing::SuccessPanelCount count = Testing::CountSuccessPanelAllocations(stage, kFrames);
    if (!count.paid || count.framesCounted == 0) {
      state.SkipWithError(("stage " + std::to_string(stage) + " showed no paying success panel")
                              .c_str());
      return;
    }
    allocations += count.allocations;
    frames += static_cast<std::size_t>(count.framesCounted);
    coins = std::max(coins, count.mostCoinsFlying);
    confetti = std::max(confetti, count.mostConfetti);
    for (const std::string& f : count.allocatingFrames)
      allocating += " " + f;
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["most_coins_flying"] = coins;
  state.counters["most_confetti"] = confetti;
  Bench::CheckGoal(state, allocations == 0,
                   "no allocation on stage " + std::to_string(stage) + "'s success panel",
                   "frame:count" + allocating);
}
RUNNER_BENCHMARK(BM_SuccessPanelAllocations)
    ->Arg(1)
    ->Arg(10)
    ->ArgName("stage")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
