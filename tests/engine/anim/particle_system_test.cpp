// Particle effects: emission by rate and bursts, motion, ageing, spaces, seeds, stopping.

#include "engine/anim/particle_system.h"

#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::ParticleSystem;
using Engine::Vector3;

class ParticleSystemTest : public Testing::EngineTest {
 protected:
  // An effect that does not start by itself, with a fixed seed and long-lived particles.
  ParticleSystem* MakeEffect(const char* name = "Effect") {
    auto* go = Engine::GameObject::Create(name);
    // The object is off while its settings are written, so that when SetActive(true) wakes the
    // effect it already finds playOnAwake false.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Main().playOnAwake = false;
    ps->Main().autoRandomSeed = false;
    ps->Main().randomSeed = 42;
    // Unless a test sets a shorter life, no particle dies during it, so the particle count equals
    // the number emitted.
    ps->Main().startLifetime = 100;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleSystemTest, RateAndBurstsEmitOnTime) {
  ParticleSystem* ps = MakeEffect();
  ps->Emission().rateOverTime = 10;
  // At 0.5 s, 30 particles, in 3 cycles 0.1 s apart: bursts at 0.5, 0.6 and 0.7 s.
  ps->Emission().bursts = {{0.5f, 30, 3, 0.1f, 1}};
  ps->Main().duration = 2;
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  // The checks fall one frame before or after an event, never on it, so rounding in the summed
  // frame times cannot decide the result.
  Frames(29);  // 0.483 s: four particles from the rate, the burst not yet
  EXPECT_EQ(ps->ParticleCount(), 4);
  Frames(2);  // 0.517 s
  EXPECT_EQ(ps->ParticleCount(), 5 + 30);
  Frames(12);  // 0.717 s: all three cycles of the burst
  EXPECT_EQ(ps->ParticleCount(), 7 + 90);
  Frames(78);  // 2.017 s: the cycle has looped
  EXPECT_EQ(ps->ParticleCount(), 20 + 90);
  // Time runs within the cycle, not since Play: 121 frames are 2.017 s, and taking off the 2 s
  // duration leaves one frame.
  EXPECT_NEAR(ps->Time(), 1.0f / 60, 1e-4f);
  Frames(30);  // and the burst fires again at 2.5 s
  // After 151 frames, 2.517 s, the rate has given 25 and four bursts have given 120.
  EXPECT_EQ(ps->ParticleCount(), 25 + 120);
}

TEST_F(ParticleSystemTest, SettingsChangedWhilePlayingTakeEffect) {
  ParticleSystem* ps = MakeEffect();
  ps->Emission().rateOverTime = 0;
  ps->Play();
  ps->Emission().bursts = {{0.1f, 5, 2, 0.2f, 1}};  // after the effect started
  Frames(30);
  // The bursts fall at 0.1 and 0.3 s, both inside the first half second, so 2 × 5 = 10.
  EXPECT_EQ(ps->ParticleCount(), 10);
  ps->Emission().rateOverTime = 60;
  Frames(30);
  // The new rate counts from the change and owes nothing for the time at rate 0: 10 + 60 × 0.5 =
  // 40.
  EXPECT_EQ(ps->ParticleCount(), 40);
}

TEST_F(ParticleSystemTest, ParticlesFallAgeColourAndShrinkOverTheirLife) {
  ParticleSystem* ps = MakeEffect();
  ps->Shape().enabled = false;  // from the centre, straight up
  ps->Main().startSpeed = 2;
  ps->Main().startLifetime = 2;
  ps->Main().gravityModifier = 1;
  ps->Main().angularVelocity = 90;
  ps->ColorOverLifetime().enabled = true;
  ps->ColorOverLifetime().color = {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0}}};
  ps->SizeOverLifetime().enabled = true;
  // The tangents of -1 equal the slope between the two keys, which makes the curve a straight line
  // from 1 to 0.
  ps->SizeOverLifetime().size = Engine::AnimationCurve({{0, 1, -1, -1}, {1, 0, -1, -1}});
  // Moved before the emission, so the particle's x of 3 shows that positions are kept in world
  // space here.
  ps->GetTransform()->SetPosition({3, 0, 0});
  // Play is not called: an emitted particle moves and ages without it.
  ps->Emit(1);
  Frames(60);
  ASSERT_EQ(ps->ParticleCount(), 1);
  const Engine::Particle& p = ps->Particles()[0];
  EXPECT_NEAR(p.age, 1.0f, 1e-4f);
  EXPECT_NEAR(p.NormalizedAge(), 0.5f, 1e-4f);
  // After 1 s of full gravity the upward 2 has become 2 - 9.81 = -7.81.
  EXPECT_NEAR(p.velocity.y, 2 - 9.81f, 1e-3f);
  // The exact height is 2 - 4.905 = -2.905. Steps of 1/60 s that hold the velocity constant are
  // off by about 9.81 / 120 = 0.082, which the tolerance of 0.1 just admits.
  EXPECT_NEAR(p.position.y, 2 - 9.81f / 2, 0.1f);  // stepwise, so within a frame's error
  EXPECT_FLOAT_EQ(p.position.x, 3);
  EXPECT_NEAR(p.rotation, 90, 1e-3f);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
  EXPECT_NEAR(p.size.x, 0.5f, 1e-3f);
  // 121 frames in all: one more than the 2 s life, so that the particle is clearly past its end.
  Frames(61);
  EXPECT_EQ(ps->ParticleCount(), 0);  // its two seconds are up
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindAndLocalOnesMoveWithTheEffect) {
  ParticleSystem* world = MakeEffect("World");
  ParticleSystem* local = MakeEffect("Local");
  local->Main().simulationSpace = Engine::ParticleSystemSimulationSpace::Local;
  for (ParticleSystem* ps : {world, local}) {
    ps->Shape().enabled = false;
    ps->Main().startSpeed = 0;
    // The particle is emitted at the origin and the effect moved afterwards, since only a later
    // move tells the two spaces apart.
    ps->Emit(1);
    ps->GetTransform()->SetPosition({0, 0, 10});
  }
  Frames(1);
  const auto worldOf = [](const ParticleSystem* ps) {
    // The w of 1 makes the matrix's translation apply; with 0 the local particle would not follow
    // its effect's move.
    return Vector3(ps->SimulationToWorld() * Engine::Vector4(ps->Particles()[0].position, 1));
  };
  EXPECT_EQ(worldOf(world), Vector3(0, 0, 0));
  EXPECT_EQ(worldOf(local), Vector3(0, 0, 10));
}

TEST_F(ParticleSystemTest, AnEffectMovingFastLeavesATrailAlongItsPath) {
  ParticleSystem* ps = MakeEffect();
  ps->Shape().enabled = false;
  ps->Main().startSpeed = 0;
  ps->Emission().rateOverTime = 0;
  ps->Emission().rateOverDistance = 4;  // per unit
  ps->Play();
  // One frame at the origin gives the effect a place from which to measure the distance of the
  // coming jump.
  Frames(1);
  ps->GetTransform()->SetPosition({0, 0, 1});
  Frames(1);
  ASSERT_EQ(ps->ParticleCount(), 4);
  std::vector<float> z;
  for (const auto& p : ps->Particles())
    z.push_back(p.position.z);
  // Sorted so that the test does not depend on the order in which particles are stored.
  std::sort(z.begin(), z.end());
  // Four per unit over one unit puts them at 0.25, 0.5, 0.75 and 1 along the way, not all at the
  // new position.
  EXPECT_NEAR(z[0], 0.25f, 1e-4f);
  EXPECT_NEAR(z[3], 1.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimTheirParticles) {
  using Shape = Engine::ParticleSystemShapeType;
  // A shape with the test its particles must pass. The lambdas capture nothing, so they convert to
  // plain function pointers.
  struct Case {
    Shape shape;
    bool (*ok)(const Engine::Particle&);
  };
  const Case cases[] = {
      {Shape::Sphere,
       [](const Engine::Particle& p) {
         // Inside the radius of 2, with a little room for rounding, and flying straight out from
         // the centre: a dot product near 1 means the two directions agree.
         return glm::length(p.position) <= 2.0001f &&
                glm::dot(glm::normalize(p.position), glm::normalize(p.velocity)) > 0.999f;
       }},
      {Shape::Hemisphere,
       [](const Engine::Particle& p) { return p.position.y >= 0 && p.velocity.y >= 0; }},
      {Shape::Cone,
       [](const Engine::Particle& p) {
         // Within 30 degrees of up, starting on the base disc.
         return p.position.y == 0 && glm::length(p.position) <= 2.0001f &&
                glm::normalize(p.velocity).y >= std::cos(glm::radians(30.0001f));
       }},
      {Shape::Box,
       [](const Engine::Particle& p) {
         // The limits are half of the 3 by 1 by 1 box. A box does not spread its particles, so the
         // velocity is exactly up at the start speed of 1.
         return std::abs(p.position.x) <= 1.5f && std::abs(p.position.y) <= 0.5f &&
                std::abs(p.position.z) <= 0.5f && p.velocity == Vector3(0, 1, 0);
       }},
      {Shape::Circle,
       [](const Engine::Particle& p) { return p.position.y == 0 && p.velocity.y == 0; }},
  };
  for (const Case& c : cases) {
    // A new effect for each shape, with the fixture's fixed seed, so the 200 samples are the same
    // in every run.
    ParticleSystem* ps = MakeEffect();
    ps->Shape().shapeType = c.shape;
    ps->Shape().radius = 2;
    ps->Shape().angle = 30;
    ps->Shape().boxSize = {3, 1, 1};
    ps->Main().startSpeed = 1;
    ps->Emit(200);
    ASSERT_EQ(ps->ParticleCount(), 200);
    int good = 0;
    for (const auto& p : ps->Particles())
      good += c.ok(p) ? 1 : 0;
    // Counting first gives one failure per shape, labelled with its number, instead of up to 200.
    EXPECT_EQ(good, 200) << static_cast<int>(c.shape);
  }
  // A turned shape aims where it is turned: a narrow cone lying along +z.
  ParticleSystem* ps = MakeEffect();
  // An angle of 0 narrows the cone to its axis, +y, and the turn of 90 degrees about x carries
  // that to +z.
  ps->Shape().angle = 0;
  ps->Shape().rotation = {90, 0, 0};
  ps->Emit(1);
  EXPECT_NEAR(glm::normalize(ps->Particles()[0].velocity).z, 1.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ASeedGivesTheSameEffectAndLeavesTheSharedSequenceAlone) {
  Engine::Random::InitState(9);
  // The first value after seeding with 9. Each run below seeds with 9 again, so it meets this
  // value only if the effect has drawn nothing from the shared sequence.
  const float expected = Engine::Random::Value();
  std::vector<Vector3> first;
  for (int run = 0; run < 2; ++run) {
    Engine::Random::InitState(9);
    ParticleSystem* ps = MakeEffect();
    ps->Main().startSpeed = {1, 5};
    ps->Main().startSize = {0.1f, 0.3f};
    ps->Emission().rateOverTime = 50;
    ps->Play();
    Frames(30);
    EXPECT_EQ(Engine::Random::Value(), expected);  // 25 particles drew nothing from it
    std::vector<Vector3> positions;
    for (const auto& p : ps->Particles())
      positions.push_back(p.position);
    // The first run is kept as the reference, and the second must match it exactly, without a
    // tolerance.
    if (run == 0)
      first = positions;
    else
      EXPECT_EQ(positions, first);
    Engine::Destroy(ps->GetGameObject());
  }
  ASSERT_EQ(first.size(), 25u);
  // Guards the comparison above, which would also hold if all the particles were alike.
  EXPECT_NE(first[0], first[1]);
  // An automatic seed comes from the shared sequence, so it follows the engine's seed.
  std::vector<float> speeds;
  for (int run = 0; run < 2; ++run) {
    // Seeding the shared sequence alike makes both effects draw the same automatic seed, and so
    // the same speed between 1 and 5.
    Engine::Random::InitState(3);
    ParticleSystem* ps = MakeEffect();
    ps->Main().autoRandomSeed = true;
    ps->Main().startSpeed = {1, 5};
    ps->Play();
    ps->Emit(1);
    speeds.push_back(glm::length(ps->Particles()[0].velocity));
  }
  EXPECT_EQ(speeds[0], speeds[1]);
}

TEST_F(ParticleSystemTest, StoppingPausingAndTheEndOfAOneShotEffect) {
  ParticleSystem* ps = MakeEffect();
  ps->Emission().rateOverTime = 60;
  ps->Main().startLifetime = 0.5f;
  ps->Play();
  Frames(10);
  EXPECT_EQ(ps->ParticleCount(), 10);
  ps->Pause();
  EXPECT_FALSE(ps->IsPlaying());
  Frames(10);
  EXPECT_EQ(ps->ParticleCount(), 10);  // frozen
  ps->Play();                          // resumes
  Frames(10);
  // 20 frames of play are 0.333 s, short of the 0.5 s life, and the paused frames did not age the
  // particles.
  EXPECT_EQ(ps->ParticleCount(), 20);
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsStopped());  // its particles live on
  EXPECT_TRUE(ps->IsAlive());
  // The youngest particle lives 30 frames at most, so 31 outlast them all.
  Frames(31);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsStopped());
  ps->Play();
  Frames(5);
  ps->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->ParticleCount(), 0);

  // A one-shot hit effect: a burst, then it ends and its object goes.
  ParticleSystem* hit = MakeEffect("Hit");
  hit->Main().looping = false;
  hit->Main().duration = 0.5f;
  hit->Main().startLifetime = 1;
  hit->Main().stopAction = Engine::ParticleSystemStopAction::Destroy;
  hit->Emission().rateOverTime = 0;
  hit->Emission().bursts = {{0, 12, 1, 0.01f, 1}};
  // A Ref turns false when its object is destroyed, while the raw pointer would dangle, so the end
  // of the effect is checked through it.
  Engine::Ref<ParticleSystem> ref = hit;
  hit->Play();
  Frames(10);
  hit->Play();  // still within its cycle: goes on as it was
  Frames(21);   // past the duration: no more emission, the particles still fly
  // 31 frames are 0.517 s, past the 0.5 s duration. A restart by the second Play would have made
  // 24.
  EXPECT_EQ(hit->ParticleCount(), 12);
  EXPECT_FALSE(hit->IsEmitting());
  EXPECT_TRUE(hit->IsPlaying());
  // A second hit after the cycle: a fresh burst while the first one's particles still fly.
  hit->Play();
  Frames(1);
  EXPECT_EQ(hit->ParticleCount(), 24);
  Frames(29);  // the first burst's second is up
  // Frame 61, 1.017 s: the first 12 are past their 1 s life, while the second 12 are only about
  // half a second old.
  EXPECT_EQ(hit->ParticleCount(), 12);
  EXPECT_TRUE(ref);
  Frames(31);  // and the second's: the effect stops and destroys its object
  EXPECT_FALSE(ref);
}

TEST_F(ParticleSystemTest, ParentsPlayTheirChildrenAndMaxParticlesCaps) {
  ParticleSystem* parent = MakeEffect("Parent");
  ParticleSystem* child = MakeEffect("Child");
  // Parented before Play, since Play reaches the children the effect has at that moment.
  child->GetTransform()->SetParent(parent->GetTransform());
  child->Main().maxParticles = 5;
  parent->Play();
  EXPECT_TRUE(child->IsPlaying());
  Frames(60);
  EXPECT_EQ(child->ParticleCount(), 5);
  // Neither effect sets a rate: the default gives the parent 10 in 60 frames, and the same rate is
  // cut off at 5 in the child.
  EXPECT_EQ(parent->ParticleCount(), 10);
  // With false, Clear and Stop touch this effect alone and leave the child as it is.
  parent->Clear(false);
  EXPECT_EQ(parent->ParticleCount(), 0);
  EXPECT_EQ(child->ParticleCount(), 5);
  parent->Stop(false);
  EXPECT_TRUE(child->IsPlaying());
}

TEST_F(ParticleSystemTest, SimulateStepsLikeTheFramesAndLeavesTheEffectPaused) {
  ParticleSystem* stepped = MakeEffect("Stepped");
  ParticleSystem* simulated = MakeEffect("Simulated");
  // The two share the fixture's seed and these settings, so only the way they are stepped can make
  // them differ.
  for (ParticleSystem* ps : {stepped, simulated}) {
    ps->Main().startSpeed = {1, 3};
    ps->Main().gravityModifier = 0.5f;
    ps->Emission().rateOverTime = 20;
  }
  stepped->Play();
  // Simulate advances in fixed steps, so these are matched to the frame length; other steps would
  // gather a different error under gravity. The setting is global and is therefore put back
  // afterwards.
  Engine::Time::SetFixedDeltaTime(1.0 / 60);
  Frames(60);
  simulated->Simulate(1.0f);
  Engine::Time::SetFixedDeltaTime(0.02);
  EXPECT_TRUE(simulated->IsPaused());
  ASSERT_EQ(simulated->ParticleCount(), stepped->ParticleCount());
  for (int i = 0; i < stepped->ParticleCount(); ++i)
    EXPECT_NEAR(glm::distance(simulated->Particles()[i].position, stepped->Particles()[i].position),
                0, 1e-4f);
  Frames(10);
  EXPECT_EQ(simulated->ParticleCount(), 20);  // paused: frames do not move it
  simulated->Simulate(0.5f, true, false);     // on from where it was
  // Another 0.5 s at 20 a second adds 10 to the 20 there. Starting over would have left only 10.
  EXPECT_EQ(simulated->ParticleCount(), 30);
}

TEST_F(ParticleSystemTest, TemplatesDescribeEffects) {
  const auto doc = Engine::Template::FromText("dust", R"({"objects": [{"name": "Dust",
      "components": [{"type": "ParticleSystem", "fields": {
        "_main": {"duration": 1, "looping": false, "startLifetime": [0.4, 0.8],
                  "startSize": 0.2, "startColor": {"min": "#FF0000", "max": [0, 0, 1, 0.5]},
                  "gravityModifier": 1, "simulationSpace": "Local", "stopAction": "Disable",
                  "playOnAwake": true},
        "_emission": {"rateOverTime": 0, "bursts": [{"time": 0.1, "count": [5, 8], "cycles": 2}]},
        "_shape": {"shapeType": "Sphere", "radius": 0.2},
        "_sizeOverLifetime": {"enabled": true, "size": [[0, 1], [1, 0]]},
        "_textureSheetAnimation": {"enabled": true, "numTilesX": 4, "numTilesY": 2,
                                   "animation": "SingleRow", "rowIndex": 1}}}]}]})");
  ASSERT_NE(doc, nullptr);
  Engine::GameObject* go = doc->Instantiate();
  ASSERT_NE(go, nullptr);
  auto* ps = go->GetComponent<ParticleSystem>();
  EXPECT_FALSE(ps->Main().looping);
  // An array of two numbers is a range, read as min and max.
  EXPECT_EQ(ps->Main().startLifetime.min, 0.4f);
  EXPECT_EQ(ps->Main().startLifetime.max, 0.8f);
  EXPECT_EQ(ps->Main().startSize.max, 0.2f);
  // A colour given as six hex digits gets full alpha.
  EXPECT_EQ(ps->Main().startColor.min, Engine::Color(1, 0, 0, 1));
  EXPECT_EQ(ps->Main().startColor.max, Engine::Color(0, 0, 1, 0.5f));
  EXPECT_EQ(ps->Main().simulationSpace, Engine::ParticleSystemSimulationSpace::Local);
  // An ASSERT ends the test on failure, so the index below cannot run past an empty list.
  ASSERT_EQ(ps->Emission().bursts.size(), 1u);
  EXPECT_EQ(ps->Emission().bursts[0].count.max, 8.0f);
  EXPECT_EQ(ps->Shape().shapeType, Engine::ParticleSystemShapeType::Sphere);
  EXPECT_EQ(ps->TextureSheetAnimation().animation, Engine::ParticleSystemAnimationType::SingleRow);
  EXPECT_TRUE(ps->IsPlaying());    // play on awake
  Frames(90);                      // a second and a half: both bursts are out and gone
  EXPECT_FALSE(go->ActiveSelf());  // the stop action

  const auto bad = Engine::Template::FromText("bad", R"({"objects": [{"name": "X",
      "components": [{"type": "ParticleSystem", "fields": {"_main": {"startSpeed": [1, 2, 3]},
                                                          "_shape": {"shapeType": "Torus"}}}]}]})");
  // FromText still returns a document for this; the wrong field shows in Instantiate, which gives
  // no object at all instead of a partly filled one.
  EXPECT_EQ(bad->Instantiate(), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "expected an array of 2 numbers"));
}

}  // namespace
