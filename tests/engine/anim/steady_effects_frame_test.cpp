// Frames with sounds playing and moving, particle effects emitting and animators
// stepping allocate nothing once everything has started.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/engine_fixture.h"

namespace {

// Checks that a busy scene settles into frames that allocate nothing on the heap. The test fills a
// scene with looping sounds, particle effects and an animator, then runs 90 frames so that buffers
// grow to their working size. A global counter is then switched on for 60 more frames of the same
// motion and must stay at zero. Teardown closes the audio device the test opened before the engine
// fixture takes itself down.
class SteadyEffectsFrameTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    Engine::AudioDevice::Close();
    EngineTest::TearDown();
  }
};

TEST_F(SteadyEffectsFrameTest, MakesNoHeapAllocation) {
  ASSERT_TRUE(Engine::AudioDevice::Open({Engine::AudioOutput::Kind::Null, {}}));
  Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
  std::vector<std::int16_t> tone(4800);
  // A sawtooth from 0 to 99 * 300 = 29700, which fits in 16 bits. At 48000 Hz the 4800 mono
  // samples last 0.1 s, so a source has to loop to stay busy.
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>((i % 100) * 300);
  const auto clip = Engine::AudioClip::Create("tone", tone, 1, 48000);
  std::vector<Engine::AudioSource*> sources;
  for (int i = 0; i < 64; ++i) {
    auto* s = Engine::GameObject::Create("SFX")->AddComponent<Engine::AudioSource>();
    s->SetClip(clip);
    s->SetLoop(true);
    s->SetSpatialBlend(i % 2 ? 1.0f : 0.0f);
    s->Play();
    sources.push_back(s);
  }
  std::vector<Engine::ParticleSystem*> effects;
  for (int i = 0; i < 8; ++i) {
    auto* ps = Engine::GameObject::Create("FX")->AddComponent<Engine::ParticleSystem>();
    ps->Main().maxParticles = 100;
    ps->Main().startLifetime = 0.5f;
    ps->Emission().rateOverTime = 100;
    ps->Emission().rateOverDistance = 5;
    ps->Emission().bursts = {{0.1f, 10, 0, 0.2f, 1}};
    ps->ColorOverLifetime().enabled = true;
    ps->ColorOverLifetime().color = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    ps->Main().duration = 1;
    ps->Play();
    effects.push_back(ps);
  }
  auto* anim = Engine::GameObject::Create("Runner")->AddComponent<Engine::Animator>();
  anim->AddParameter("DoThrow", Engine::AnimatorControllerParameterType::Trigger);
  anim->AddState({"Run", 0.5f, true, 1});
  anim->AddState({"Throw", 0.2f, false, 1});
  anim->AddTransition({"Any", "Throw", {{"DoThrow"}}, false, 1, false});
  anim->AddTransition({"Throw", "Run", {}, true, 1, false});
  const auto move = [&](int frame) {
    for (auto* s : sources) s->GetTransform()->SetPosition({static_cast<float>(frame % 7), 0, 3});
    for (auto* ps : effects) ps->GetTransform()->SetPosition({0, 0, static_cast<float>(frame) * 0.1f});
    // Fires at frames 0, 20, 40, 60 and 80 of the warm-up and at 100, 120 and 140 while counting,
    // so state changes are measured too.
    if (frame % 20 == 0) anim->SetTrigger(Engine::Animator::StringToHash("DoThrow"));
  };
  for (int f = 0; f < 90; ++f) {  // every buffer reaches its size
    move(f);
    Frames(1);
  }

  Testing::allocations = 0;
  Testing::countAllocations = true;
  for (int f = 90; f < 150; ++f) {
    move(f);
    Frames(1);
  }
  // Counting stops before the checks, because the test macros may allocate.
  Testing::countAllocations = false;
  EXPECT_EQ(Testing::allocations.load(), 0u);
  // A count of zero proves little if nothing ran, so these confirm that sound, particles and state
  // changes kept going.
  EXPECT_TRUE(sources[63]->IsPlaying());
  EXPECT_GT(effects[0]->ParticleCount(), 40);
  EXPECT_GT(anim->CurrentState().entered, 5u);
}

}  // namespace
