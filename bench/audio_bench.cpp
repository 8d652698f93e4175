// The audio manager and the analytics facade on their hot paths: an effect played by a
// cached resource path against the bare engine calls it comes down to, the heap
// allocations of a steady effect play, and a frame's worth of analytics events against
// the frame's time.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "bench/support.h"
#include "engine/audio/audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/services/services.h"
#include "framework/core/analytics.h"
#include "framework/core/audio/audio_manager.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/process.h"

namespace {

using Clock = std::chrono::steady_clock;
using Quillfen::Core::Analytics;
using Quillfen::Core::Audio::AudioManager;
using Quillfen::Core::Audio::AudioPlayInfo;

constexpr const char* kEffect = "sounds/pickup";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A fresh manager on the null output, with the effect in its cache.
void StartAudio() {
  Engine::Runtime::Reset();
  Engine::AudioDevice::Open(Engine::AudioOutput{});
  AudioManager::Init(64, 64, 32);
  AudioManager::PlaySFX(kEffect).Source()->Stop();
}

void StopAudio() {
  Engine::Runtime::Reset();
  Engine::AudioDevice::Close();
}

// PlaySFX by a cached path against the engine calls it comes down to, made on a source
// of its own placed as a channel is (two levels below a root): the clip, volume, pitch,
// loop, the default 3D settings and position, then Play. So the ratio is the manager's
// own work (the path's cache, finding a free channel, the play registry), whatever the
// audio output costs. Three effects take turns, so that each play changes a channel's
// clip on both sides, as a pool's channels do in play (64 channels in rotation: a
// channel's next play is the next effect). Timed alternately; each play is stopped
// untimed, so channels never run out. At most 2×.
void BM_PlaySFXRatio(benchmark::State& state) {
  StartAudio();
  constexpr std::array<const char*, 3> kEffects = {kEffect, "sounds/gate_up", "sounds/gate_down"};
  std::array<std::shared_ptr<const Engine::AudioClip>, kEffects.size()> clips;
  for (std::size_t k = 0; k < kEffects.size(); ++k) {
    AudioManager::PlaySFX(kEffects[k]).Source()->Stop();  // cached before timing
    clips[k] = Engine::AudioClip::Load(kEffects[k]);
  }
  Engine::GameObject* root = Engine::GameObject::Create("BareRoot");
  Engine::GameObject* pool = Engine::GameObject::Create("BarePool", root->GetTransform());
  auto* bare =
      Engine::GameObject::Create("Bare", pool->GetTransform())->AddComponent<Engine::AudioSource>();
  bare->SetPlayOnAwake(false);
  double manager = 0, engine = 0;
  std::size_t play = 0;
  for (auto _ : state) {
    const std::size_t k = play++ % kEffects.size();
    const auto t0 = Clock::now();
    const AudioPlayInfo info = AudioManager::PlaySFX(kEffects[k]);
    const auto t1 = Clock::now();
    bare->SetClip(clips[k]);
    bare->SetVolume(1);
    bare->SetPitch(1);
    bare->SetLoop(false);
    bare->GetTransform()->SetPosition({0, 0, 0});
    bare->SetSpatialBlend(0);
    bare->SetDopplerLevel(1);
    bare->SetSpread(0);
    bare->SetRolloffMode(Engine::AudioRolloffMode::Logarithmic);
    bare->SetMinDistance(1);
    bare->SetMaxDistance(500);
    bare->Play();
    const auto t2 = Clock::now();
    manager += Seconds(t1 - t0);
    engine += Seconds(t2 - t1);
    if (Engine::AudioSource* source = info.Source()) source->Stop();
    bare->Stop();
  }
  const double ratio = manager / engine;
  state.counters["ratio"] = ratio;
  state.counters["playsfx_us"] = 1e6 * manager / static_cast<double>(state.iterations());
  state.counters["bare_us"] = 1e6 * engine / static_cast<double>(state.iterations());
  Bench::CheckGoal(state, ratio <= 2, "PlaySFX at most twice the bare engine calls");
  StopAudio();
}
RUNNER_BENCHMARK(BM_PlaySFXRatio);

// Heap allocations of steady effect plays (the path cached, the lists at their size): 0.
void BM_PlaySFXAllocations(benchmark::State& state) {
  StartAudio();
  for (int i = 0; i < 500; ++i) AudioManager::PlaySFX(kEffect).Source()->Stop();
  Testing::allocations = 0;
  Testing::countAllocations = true;
  std::size_t plays = 0;
  for (auto _ : state) {
    const AudioPlayInfo info = AudioManager::PlaySFX(kEffect);
    benchmark::DoNotOptimize(info);
    if (Engine::AudioSource* source = info.Source()) source->Stop();
    ++plays;
  }
  Testing::countAllocations = false;
  state.counters["allocations_per_play"] =
      static_cast<double>(Testing::allocations.load()) / static_cast<double>(plays);
  Bench::CheckGoal(state, Testing::allocations.load() == 0, "no allocation in a steady PlaySFX");
  StopAudio();
}
RUNNER_BENCHMARK(BM_PlaySFXAllocations);

// 1,000 analytics events in one frame, recorded to a file by the background writer, as
// a share of a 1/60 s frame: under 5 %.
void BM_AnalyticsEventsShareOfAFrame(benchmark::State& state) {
  const std::filesystem::path folder = Testing::FreshFolder("analytics-bench");
  Engine::Paths::SetPersistentDataPath(folder);
  Engine::PlayerPrefs::Reload();
  Engine::Runtime::Reset();
  auto recorder = std::make_shared<Engine::FileRecorder>(folder / "analytics.jsonl");
  Engine::Services::Reset(recorder);
  Engine::Services::SocialPlatform().Init();  // the gate open: every event is sent
  Analytics::Reset();
  Analytics::SetUserProperty("ab_group", "b");
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 250; ++i) {
      Analytics::Event_Start(Analytics::PROGRESSION_EVENT, 7);
      Analytics::Event_Complete(Analytics::PROGRESSION_EVENT, 7, 1, 31.5);
      Analytics::Event_Fail(Analytics::PROGRESSION_EVENT, 8, 120);
      Analytics::EVENT_Custom(Analytics::Custom_Category::Normal,
                              Analytics::Custom_SubCategory::VisitShop01,
                              Analytics::Custom_OutCome::Start);
    }
    seconds += Seconds(Clock::now() - t0);
    Engine::Runtime::Step(1.0 / 60.0);
  }
  const double share = seconds / static_cast<double>(state.iterations()) * 60.0;
  state.counters["frame_share"] = share;
  state.counters["events_us"] = 1e6 * seconds / static_cast<double>(state.iterations());
  Bench::CheckGoal(state, share < 0.05, "1,000 analytics events under 5 % of a frame");
  Engine::Services::Reset();
  Analytics::Reset();
  Engine::Paths::SetPersistentDataPath({});
  Engine::PlayerPrefs::Reload();
}
RUNNER_BENCHMARK(BM_AnalyticsEventsShareOfAFrame);

}  // namespace
