// What sound and particle effects cost a frame, as a share of the frame's 1/60 s: the
// mixing of the effect pool's 64 voices into the null output, and the simulation of
// effects holding 1,000 particles in all.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

// Frames of 64 looping voices, half of them 3D and moving, against the frame's duration.
void BM_MixSixtyFourVoicesShareOfFrame(benchmark::State& state) {
  Engine::Runtime::Reset();
  Engine::AudioDevice::Open({Engine::AudioOutput::Kind::Null, {}});
  Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
  std::vector<std::int16_t> samples(48000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>((i % 109) * 200);
  const auto clip = Engine::AudioClip::Create("tone", samples, 1, 44100);  // resampled
  std::vector<Engine::AudioSource*> sources;
  for (int i = 0; i < 64; ++i) {
    auto* s = Engine::GameObject::Create("SFX")->AddComponent<Engine::AudioSource>();
    s->SetClip(clip);
    s->SetLoop(true);
    s->SetPitch(0.8f + 0.01f * static_cast<float>(i));
    s->SetSpatialBlend(i % 2 ? 1.0f : 0.0f);
    s->Play();
    sources.push_back(s);
  }
  double spent = 0;
  long long frames = 0;
  for (auto _ : state) {
    for (auto* s : sources)
      s->GetTransform()->SetPosition({static_cast<float>(frames % 11), 0, 4});
    const auto t0 = Clock::now();
    Engine::Runtime::Step(kFrame);
    spent += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  state.counters["share_of_frame"] = spent / (static_cast<double>(frames) * kFrame);
  Engine::AudioDevice::Close();
  Engine::Runtime::Reset();
}
RUNNER_BENCHMARK(BM_MixSixtyFourVoicesShareOfFrame)->Unit(benchmark::kMicrosecond);

// Ten effects of 100 particles each, emitting, falling and fading, against the frame.
void BM_ThousandParticlesShareOfFrame(benchmark::State& state) {
  Engine::Runtime::Reset();
  for (int i = 0; i < 10; ++i) {
    auto* ps = Engine::GameObject::Create("FX")->AddComponent<Engine::ParticleSystem>();
    ps->Main().maxParticles = 100;
    ps->Main().startLifetime = 1;
    ps->Main().gravityModifier = 1;
    ps->Emission().rateOverTime = 100;
    ps->ColorOverLifetime().enabled = true;
    ps->ColorOverLifetime().color = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    ps->Play();
  }
  for (int i = 0; i < 120; ++i)
    Engine::Runtime::Step(kFrame);  // every effect is full
  double spent = 0;
  long long frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine::Runtime::Step(kFrame);
    spent += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  state.counters["share_of_frame"] = spent / (static_cast<double>(frames) * kFrame);
  Engine::Runtime::Reset();
}
RUNNER_BENCHMARK(BM_ThousandParticlesShareOfFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
