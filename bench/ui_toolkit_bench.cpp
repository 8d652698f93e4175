// What the UI toolkit's effects cost a frame, as a share of the frame's 1/60 s, and
// whether a steady frame allocates: a currency burst of 300 coins in flight (planning,
// stepping and the canvas's layout and draw list), and the UI particle mesh of an
// effect holding 1,000 particles.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support.h"
#include "engine/anim/particle_system.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas_draw.h"
#include "framework/ui/currency_effector.h"
#include "framework/ui/ui_particle.h"
#include "tests/support/alloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

Engine::RectTransform* MakeRect(const char* name, Engine::Component* parent,
                                Engine::Vector2 position, Engine::Vector2 size) {
  auto* rect = Engine::GameObject::Create(name, parent->GetTransform())
                   ->AddComponent<Engine::RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

Engine::Canvas* MakeCanvas() {
  auto* go = Engine::GameObject::Create("Canvas");
  go->AddComponent<Engine::RectTransform>();
  return go->AddComponent<Engine::Canvas>();
}

// One burst of 300 coins after another, each lasting about 1.2 s; every frame is timed,
// the frames that start a burst included. Allocations are counted in the frames between.
void BM_CurrencyBurst300ShareOfFrame(benchmark::State& state) {
  Engine::Runtime::Reset();
  Engine::Canvas* canvas = MakeCanvas();
  auto* fxRect = MakeRect("Fx", canvas, {0, 0}, {1080, 1920});
  fxRect->GetGameObject()->SetActive(false);
  auto* fx = fxRect->GetGameObject()->AddComponent<Quillfen::UI::CurrencyEffector>();
  fx->SetParticleOrigin(Engine::Template::Load("ui/currency_particle"));
  fx->SetCenters(MakeRect("Spread", fxRect, {0, -400}, {10, 10}),
                 MakeRect("Absorb", fxRect, {-400, 850}, {10, 10}));
  fx->SetParticleCount(300);
  fxRect->GetGameObject()->SetActive(true);
  fx->Init();
  bool inFlight = false;
  const auto startBurst = [&] {
    inFlight = true;
    fx->Play(300, nullptr);
  };
  fx->OnAbsorbParticle().AddListener([&] { inFlight = fx->UsedCount() > 0; });
  for (int warm = 0; warm < 3; ++warm) {  // routine frames, lists and draw items reach their size
    startBurst();
    while (inFlight) {
      Engine::Runtime::Step(kFrame);
      Engine::UI::CollectDrawList();
    }
  }
  double spent = 0;
  long long frames = 0, steadyFrames = 0;
  std::size_t steadyAllocations = 0;
  for (auto _ : state) {
    const bool starting = !inFlight;
    const auto t0 = Clock::now();
    if (starting) startBurst();
    Testing::allocations = 0;
    Testing::countAllocations = !starting;
    Engine::Runtime::Step(kFrame);
    Engine::UI::CollectDrawList();
    Testing::countAllocations = false;
    spent += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
    if (!starting) {
      ++steadyFrames;
      steadyAllocations += Testing::allocations.load();
    }
  }
  state.counters["share_of_frame"] = spent / (static_cast<double>(frames) * kFrame);
  state.counters["allocations_per_frame"] =
      steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
  Bench::CheckGoal(state, steadyAllocations == 0, "no allocation in a frame of a coin burst in flight");
  Engine::Runtime::Reset();
}
RUNNER_BENCHMARK(BM_CurrencyBurst300ShareOfFrame)->Unit(benchmark::kMicrosecond);

// The mesh of 1,000 live UI particles rebuilt from the effect, against the frame; the
// whole frame (stepping the effect, rebuilding, the draw list) must not allocate.
void BM_UIParticleMesh1000ShareOfFrame(benchmark::State& state) {
  Engine::Runtime::Reset();
  Engine::Canvas* canvas = MakeCanvas();
  auto* rect = MakeRect("Sparkles", canvas, {0, 0}, {100, 100});
  rect->GetGameObject()->SetActive(false);
  auto* effect = rect->GetGameObject()->AddComponent<Engine::ParticleSystem>();
  effect->Main().maxParticles = 1000;
  effect->Main().startLifetime = 2;
  effect->Main().startSpeed = 200;
  effect->Main().startSize = 24;
  effect->Main().startRotation = {0, 360};
  effect->Main().simulationSpace = Engine::ParticleSystemSimulationSpace::Local;
  effect->Emission().rateOverTime = 1000;
  effect->TextureSheetAnimation().enabled = true;
  effect->TextureSheetAnimation().numTilesX = 4;
  effect->TextureSheetAnimation().numTilesY = 2;
  auto* ui = rect->GetGameObject()->AddComponent<Quillfen::UI::UIParticle>();
  rect->GetGameObject()->SetActive(true);
  for (int i = 0; i < 180; ++i) {  // the effect is full
    Engine::Runtime::Step(kFrame);
    Engine::UI::CollectDrawList();
  }
  std::vector<Quillfen::UI::UIParticleQuad> mesh;
  mesh.reserve(1000);
  double spent = 0;
  long long frames = 0;
  std::size_t frameAllocations = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ui->OnPopulateMesh(mesh);
    spent += std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(mesh.data());
    Testing::allocations = 0;
    Testing::countAllocations = true;
    Engine::Runtime::Step(kFrame);
    Engine::UI::CollectDrawList();
    Testing::countAllocations = false;
    frameAllocations += Testing::allocations.load();
    ++frames;
  }
  state.counters["particles"] = static_cast<double>(mesh.size());
  state.counters["share_of_frame"] = spent / (static_cast<double>(frames) * kFrame);
  state.counters["allocations_per_frame"] =
      static_cast<double>(frameAllocations) / static_cast<double>(frames);
  Bench::CheckGoal(state, frameAllocations == 0, "no allocation in a frame of the UI particle mesh");
  Engine::Runtime::Reset();
}
RUNNER_BENCHMARK(BM_UIParticleMesh1000ShareOfFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
