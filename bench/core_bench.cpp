// The engine core against plain C++ doing the same work, each as a ratio measured in
// one run: the two sides are timed alternately within every iteration, so a busy
// machine slows both alike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCount = 1000;
constexpr double kFrame = 1.0 / 60.0;

long long sink = 0;

struct Ticker : Engine::Component {
  void Update() override { ++sink; }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
  // Kept out of line, so the loop pays for a real call as the engine does.
  __attribute__((noinline)) void Update() override { ++sink; }
};

struct Waiter : Engine::Component {
  Engine::Routine Co_Wait() {
    for (;;) {
      co_await Engine::NextFrame{};
      ++sink;
    }
  }
};

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Times an engine frame and the plain work alternately in every iteration and reports
// their ratio, so a busy machine slows both alike.
template <class Plain>
void RatioOfFrameTo(benchmark::State& state, Plain&& plain) {
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine::Runtime::Step(kFrame);
    const auto t1 = Clock::now();
    plain();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    engine += Seconds(t1 - t0);
    baseline += Seconds(t2 - t1);
  }
  state.counters["ratio"] = engine / baseline;
  state.counters["engine_us"] = 1e6 * engine / static_cast<double>(state.iterations());
  state.counters["plain_us"] = 1e6 * baseline / static_cast<double>(state.iterations());
}

// A frame of 1,000 components with per-frame work against 1,000 virtual calls.
void BM_UpdateDispatchRatio(benchmark::State& state) {
  Engine::Runtime::Reset();
  for (int i = 0; i < kCount; ++i)
    Engine::GameObject::Create("T")->AddComponent<Ticker>();
  std::vector<std::unique_ptr<PlainBase>> plain;
  for (int i = 0; i < kCount; ++i)
    plain.push_back(std::make_unique<PlainTicker>());
  Engine::Runtime::Step(kFrame);  // every Start runs here

  RatioOfFrameTo(state, [&] {
    for (auto& p : plain) {
      PlainBase* object = p.get();
      benchmark::DoNotOptimize(object);
      object->Update();
    }
  });
  Engine::Runtime::Reset();
}
RUNNER_BENCHMARK(BM_UpdateDispatchRatio);

// A frame that resumes 1,000 waiting routines against 1,000 plain callback calls.
void BM_RoutineResumeRatio(benchmark::State& state) {
  Engine::Runtime::Reset();
  auto* host = Engine::GameObject::Create("Host")->AddComponent<Waiter>();
  for (int i = 0; i < kCount; ++i)
    host->StartCoroutine(host->Co_Wait());
  std::vector<std::function<void()>> callbacks(kCount, [] { ++sink; });
  benchmark::DoNotOptimize(callbacks.data());
  Engine::Runtime::Step(kFrame);

  RatioOfFrameTo(state, [&] {
    for (auto& f : callbacks)
      f();
  });
  Engine::Runtime::Reset();
}
RUNNER_BENCHMARK(BM_RoutineResumeRatio);

// Heap allocations in a steady frame (nothing made, destroyed or started): must be 0.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  Engine::Runtime::Reset();
  for (int i = 0; i < kCount; ++i)
    Engine::GameObject::Create("T")->AddComponent<Ticker>();
  auto* host = Engine::GameObject::Create("Host")->AddComponent<Waiter>();
  for (int i = 0; i < kCount; ++i)
    host->StartCoroutine(host->Co_Wait());
  for (int i = 0; i < 10; ++i)
    Engine::Runtime::Step(kFrame);  // lists reach their size

  Testing::allocations = 0;
  Testing::countAllocations = true;
  std::size_t frames = 0;
  for (auto _ : state) {
    Engine::Runtime::Step(kFrame);
    ++frames;
  }
  Testing::countAllocations = false;
  state.counters["allocations_per_frame"] =
      static_cast<double>(Testing::allocations.load()) / static_cast<double>(frames);
  Bench::CheckGoal(state, Testing::allocations.load() == 0, "no allocation in a steady frame");
  Engine::Runtime::Reset();
}
RUNNER_BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: the scratch folders of every benchmark, and the temporary
  // folder of the programs they start, live under one root, gone at the end.
  Testing::ScratchRoot();
  Engine::Debug::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return Bench::ReportMissedGoals();
}
