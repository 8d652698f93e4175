// The framework's utility library against plain C++ doing the same work, each as a
// ratio measured in one run with the two sides timed alternately in every iteration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

#include "bench/support.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/gui.h"
#include "framework/util/frame_helper.h"
#include "framework/util/pool_base.h"
#include "framework/util/quadtree/point_tree.h"
#include "framework/util/tween/simple_transformer2.h"
#include "tests/support/alloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Plain {
  int value = 0;
};
using PlainRef = std::shared_ptr<Plain>;

// Get and Return of a pool with empty hooks against a vector of waiting items and a hash
// set of handed-out ones doing the same bookkeeping; the pool must not touch the heap
// once warm.
void BM_PoolGetReturnRatio(benchmark::State& state) {
  constexpr int kItems = 64;
  Quillfen::Util::PoolBase<PlainRef, int> pool(
      0, [](const int&) { return std::make_shared<Plain>(); }, [](const PlainRef&) {}, kItems);
  std::vector<PlainRef> waiting = pool.GetInactives();
  std::unordered_set<Plain*> out;
  std::vector<PlainRef> held(kItems), plainHeld(kItems);
  const auto poolRound = [&] {
    for (int i = 0; i < kItems; ++i) held[i] = pool.Get(false);
    for (int i = kItems - 1; i >= 0; --i) pool.Return(held[i]);
  };
  const auto plainRound = [&] {
    for (int i = 0; i < kItems; ++i) {
      plainHeld[i] = std::move(waiting.back());
      waiting.pop_back();
      out.insert(plainHeld[i].get());
    }
    for (int i = kItems - 1; i >= 0; --i) {
      if (out.erase(plainHeld[i].get()) == 0) continue;
      waiting.push_back(std::move(plainHeld[i]));
    }
  };
  poolRound();  // warm: every table has reached its size
  double poolTime = 0, plainTime = 0;
  std::size_t poolAllocations = 0;
  for (auto _ : state) {
    Testing::allocations = 0;
    Testing::countAllocations = true;
    const auto t0 = Clock::now();
    poolRound();
    const auto t1 = Clock::now();
    Testing::countAllocations = false;
    poolAllocations += Testing::allocations;
    plainRound();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    poolTime += Seconds(t1 - t0);
    plainTime += Seconds(t2 - t1);
  }
  state.counters["ratio"] = poolTime / plainTime;
  state.counters["pool_allocations"] = static_cast<double>(poolAllocations);
  state.counters["pool_ns_per_pair"] =
      1e9 * poolTime / static_cast<double>(state.iterations() * kItems);
}
RUNNER_BENCHMARK(BM_PoolGetReturnRatio);

// The nearest item within a point's cell of a depth-8 tree over 100,000 points against
// a linear scan of every point for the nearest one.
void BM_QuadtreeNearbyRatio(benchmark::State& state) {
  constexpr int kPoints = 100000, kQueries = 256;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-500, 500);
  Quillfen::Util::Quadtree::PointTree<int> tree({0, 0}, {1000, 1000}, 8);
  std::vector<Engine::Vector2> points(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    points[i] = {coord(rng), coord(rng)};
    tree.Add(i + 1, points[i]);
  }
  std::vector<Engine::Vector2> queries(kQueries);
  for (auto& q : queries) q = {coord(rng), coord(rng)};
  long long found = 0;
  double treeTime = 0, scanTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const auto& q : queries) {
      int value = 0;
      if (tree.TryGetNearby(q, value)) found += value;
    }
    const auto t1 = Clock::now();
    for (const auto& q : queries) {
      int best = 0;
      float bestDistance = 1e30f;
      for (int i = 0; i < kPoints; ++i) {
        const Engine::Vector2 d = points[i] - q;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i + 1;
        }
      }
      found += best;
    }
    benchmark::DoNotOptimize(found);
    const auto t2 = Clock::now();
    treeTime += Seconds(t1 - t0);
    scanTime += Seconds(t2 - t1);
  }
  state.counters["speedup"] = scanTime / treeTime;
  state.counters["tree_ns_per_query"] =
      1e9 * treeTime / static_cast<double>(state.iterations() * kQueries);
}
RUNNER_BENCHMARK(BM_QuadtreeNearbyRatio);

// Moves its object from a to b over `duration` along a curve, as a hand-written
// routine would.
struct PlainLerper : Engine::Component {
  Engine::AnimationCurve curve;
  Engine::Routine Co_Lerp(Engine::Vector3 a, Engine::Vector3 b, double duration) {
    double timer = 0;
    while (timer < duration) {
      const float v = curve.Evaluate(static_cast<float>(timer / duration));
      GetTransform()->SetPosition(a + (b - a) * v);
      co_await Engine::NextFrame{};
      timer += Engine::Time::DeltaTime();
    }
    GetTransform()->SetPosition(b);
  }
};

Engine::AnimationCurve Linear() {
  return Engine::AnimationCurve({Engine::Keyframe(0, 0, 1, 1), Engine::Keyframe(1, 1, 1, 1)});
}

// A frame of 1,000 concurrent tweens against a frame of 1,000 plain routines doing the
// same lerps along the same curve; each side is built fresh in every iteration and only
// its frames are timed.
void BM_TweenFrameRatio(benchmark::State& state) {
  using namespace Quillfen::Util::SimpleTF;
  constexpr int kTweens = 1000, kFrames = 30;
  constexpr double kFrame = 1.0 / 60.0;
  double tweenTime = 0, plainTime = 0;
  for (auto _ : state) {
    Engine::Runtime::Reset();
    {
      auto* tween = Engine::GameObject::Create("Tween")->AddComponent<SimpleTransformer2>();
      auto* end = Engine::GameObject::Create("End")->AddComponent<SimpleTransformInfo>();
      end->Key = "End";
      end->GetTransform()->SetPosition({10, 0, 0});
      tween->SetInfos({end});
      tween->SetCurves({{"Linear", Linear()}});
      for (int i = 0; i < kTweens; ++i)
        tween->Change(Engine::GameObject::Create("T")->GetTransform(), EOption::Position, 100,
                      "End", "Linear");
      Engine::Runtime::Step(kFrame);
      const auto t0 = Clock::now();
      for (int f = 0; f < kFrames; ++f) Engine::Runtime::Step(kFrame);
      tweenTime += Seconds(Clock::now() - t0);
    }
    Engine::Runtime::Reset();
    {
      for (int i = 0; i < kTweens; ++i) {
        auto* lerper = Engine::GameObject::Create("P")->AddComponent<PlainLerper>();
        lerper->curve = Linear();
        lerper->StartCoroutine(lerper->Co_Lerp({0, 0, 0}, {10, 0, 0}, 100));
      }
      Engine::Runtime::Step(kFrame);
      const auto t0 = Clock::now();
      for (int f = 0; f < kFrames; ++f) Engine::Runtime::Step(kFrame);
      plainTime += Seconds(Clock::now() - t0);
    }
  }
  Engine::Runtime::Reset();
  state.counters["ratio"] = tweenTime / plainTime;
  state.counters["tween_us_per_frame"] =
      1e6 * tweenTime / static_cast<double>(state.iterations() * kFrames);
}
RUNNER_BENCHMARK(BM_TweenFrameRatio)->Unit(benchmark::kMillisecond);

// The frame-rate monitor's work in a frame (its measuring and its three labels) as a
// share of a 60 Hz frame.
void BM_FrameHelperShareOfFrame(benchmark::State& state) {
  using Quillfen::Util::FrameHelper;
  constexpr double kFrame = 1.0 / 60.0;
  Engine::Runtime::Reset();
  Engine::GUI::Reset();
  FrameHelper::Reset();
  FrameHelper::Init(true, 10);
  FrameHelper::SetVisible(true);
  Engine::Runtime::Step(kFrame);
  double spent = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine::Runtime::Step(kFrame);
    benchmark::DoNotOptimize(Engine::GUI::RunCallbacks().size());
    spent += Seconds(Clock::now() - t0);
  }
  FrameHelper::Reset();
  Engine::GUI::Reset();
  Engine::Runtime::Reset();
  state.counters["percent_of_frame"] =
      100 * spent / static_cast<double>(state.iterations()) / kFrame;
}
RUNNER_BENCHMARK(BM_FrameHelperShareOfFrame);

}  // namespace
