#pragma once
// A particle effect: emits particles from a shape over time and in bursts, and moves,
// turns, colours, sizes and ages them until their lifetime runs out. The simulation
// steps after LateUpdate each frame, so it sees where the effect was moved to in that
// frame. Whatever draws the effect reads Particles(): positions are in the effect's
// simulation space (world space by default; see SimulationToWorld()).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/anim/particle_modules.h"
#include "engine/core/component.h"

namespace Engine {

struct Particle {
  Vector3 position{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  Color startColor = Color::White();
  Color color = Color::White();  // now: the start colour times the colour over life
  Vector3 startSize{1, 1, 1};
  Vector3 size{1, 1, 1};         // now: the start size times the size over life
  float rotation = 0;            // degrees about the view axis
  float angularVelocity = 0;     // degrees per second
  float startLifetime = 1;       // seconds
  float age = 0;                 // seconds lived
  std::uint32_t randomSeed = 0;  // a per-particle number for a drawer's variations

  float RemainingLifetime() const { return startLifetime - age; }
  // 0 at birth … 1 at death.
  float NormalizedAge() const { return startLifetime > 0 ? age / startLifetime : 1; }
};

class ParticleSystem final : public Component {
 public:
  static void Reflect(TypeBuilder<ParticleSystem>& t);

  // ---- playing (withChildren: also every effect on objects below this one) ----
  // Starts emitting from the start of the cycle; a paused effect resumes instead, and one
  // still within its cycle goes on as it was.
  void Play(bool withChildren = true);
  // Stops emitting; the particles alive live out their lives unless told to go.
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  // Freezes emission and particles where they are.
  void Pause(bool withChildren = true);
  // Removes every particle.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);
  // Advances the effect by `seconds` (from the start when `restart`), in fixed steps of
  // the physics step when `fixedTimeStep`, then leaves it paused: for drawers that step
  // an effect themselves.
  void Simulate(float seconds, bool withChildren = true, bool restart = true,
                bool fixedTimeStep = true);

  // ---- state ----
  // From Play until Stop, or until a non-looping effect has ended and its particles died.
  bool IsPlaying() const { return _playing && !_paused; }
  bool IsEmitting() const { return _playing && !_paused && _emitting; }
  bool IsPaused() const { return _paused; }
  // Not playing and no particle left.
  bool IsStopped() const { return !_playing && _particles.empty(); }
  // Emitting or with particles left.
  bool IsAlive() const { return IsEmitting() || !_particles.empty(); }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  // Seconds into the current cycle.
  float Time() const { return _time; }

  // ---- particles, for drawing ----
  std::span<const Particle> Particles() const { return _particles; }
  // Maps particle positions to world space.
  Matrix4x4 SimulationToWorld() const;

  // ---- settings ----
  ParticleMainModule& Main() { return _main; }
  const ParticleMainModule& Main() const { return _main; }
  ParticleEmissionModule& Emission() { return _emission; }
  ParticleShapeModule& Shape() { return _shape; }
  ParticleColorOverLifetimeModule& ColorOverLifetime() { return _colorOverLifetime; }
  ParticleSizeOverLifetimeModule& SizeOverLifetime() { return _sizeOverLifetime; }
  const ParticleTextureSheetAnimationModule& TextureSheetAnimation() const { return _textureSheet; }
  ParticleTextureSheetAnimationModule& TextureSheetAnimation() { return _textureSheet; }

  // ---- lifecycle ----
  // Makes room for as many particles as it may hold and for its bursts' counts, so that
  // playing it allocates nothing.
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  void Reseed();
  void Restart();
  void Advance(float dt);
  // A new particle that has already lived `age` seconds; `worldShift` moves its start
  // back along the effect's path in this step.
  void Spawn(float age, Vector3 worldShift);
  // Ages particles from `begin` on, removing those whose life is over.
  void AgeParticles(float dt, std::size_t begin);
  void FinishIfDone();

  ParticleMainModule _main;
  ParticleEmissionModule _emission;
  ParticleShapeModule _shape;
  ParticleColorOverLifetimeModule _colorOverLifetime;
  ParticleSizeOverLifetimeModule _sizeOverLifetime;
  ParticleTextureSheetAnimationModule _textureSheet;

  std::vector<Particle> _particles;
  bool _playing = false, _paused = false, _emitting = false;
  bool _stopPending = false;      // the stop action runs once the last particle dies
  float _time = 0;                // into the cycle
  float _delayLeft = 0;           // start delay still to wait
  float _rateCarry = 0;           // fraction of a particle owed by the rate over time
  float _distanceCarry = 0;       // and by the rate over distance
  std::vector<int> _burstCycles;  // cycles each burst has fired in this cycle
  Vector3 _lastEmitterPosition{0, 0, 0};
  bool _emitterTracked = false;
  std::uint64_t _random = 0;
  bool _seeded = false;
};

}  // namespace Engine
