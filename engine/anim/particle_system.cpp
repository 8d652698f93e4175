/*
 * Turns an effect's settings into moving particles, one time step at a time. LateUpdate and
 * Simulate both feed Advance, which ages the living particles, works out which new ones the rates
 * and bursts owe for the step, and finally lets FinishIfDone run the stop action. Spawn places a
 * new particle through SampleShape and ages it by the part of the step it has already lived.
 * Random draws come from the effect's stored state, swapped in by OwnRandom, so Reseed must have
 * run before the first of them. The Reflect and Read functions tie the settings to documents.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/math/euler.h"

namespace Engine {
namespace {

constexpr Vector3 kGravity{0, -9.81f, 0};
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// Draws from an effect's own sequence for as long as it lives, leaving the engine's
// shared sequence where it was.
class OwnRandom {
 public:
  // The shared state is saved in the initialiser list, before SetState overwrites it. Two of these
  // must not nest on one effect: the inner one would start from a stored state that the outer one
  // has not yet updated.
  explicit OwnRandom(std::uint64_t& state) : _state(state), _shared(Random::State()) {
    Random::SetState(state);
  }
  // The effect's progress is stored before the shared state returns; the other way round would
  // lose it and repeat the same numbers next time.
  ~OwnRandom() {
    _state = Random::State();
    Random::SetState(_shared);
  }
  OwnRandom(const OwnRandom&) = delete;
  OwnRandom& operator=(const OwnRandom&) = delete;

 private:
  std::uint64_t& _state;
  std::uint64_t _shared;
};

// Equal ends use up no random number, so making a constant setting a range shifts all later draws
// of an effect with a fixed seed.
float Draw(const ParticleRange& range) {
  return range.min == range.max ? range.min : range.Lerp(Random::Value());
}

Vector3 RandomUnitVector() {
  // Uniform on the sphere: a uniform height and a uniform angle around it.
  const float z = Random::Range(-1.0f, 1.0f);
  const float a = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
  // Clamped because rounding may push 1 - z * z just below zero, where the root is NaN. A height
  // of 0.6 gives a ring of radius 0.8.
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

// A point in the unit disc on the xz plane, uniform by area.
Vector2 RandomInDisc() {
  // The root evens out the area: a draw of 0.25 gives radius 0.5, and the inner half of the radius
  // does hold a quarter of the disc.
  const float rho = std::sqrt(Random::Value());
  const float a = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
  return {rho * std::cos(a), rho * std::sin(a)};
}

// Where a particle starts and which way it goes, in the shape's own space.
void SampleShape(const ParticleShapeModule& shape, Vector3& point, Vector3& direction) {
  point = {0, 0, 0};
  direction = {0, 1, 0};
  // A disabled shape emits from the origin straight up, and its position and rotation are ignored
  // too.
  if (!shape.enabled) return;
  switch (shape.shapeType) {
    case ParticleSystemShapeType::Sphere:
    case ParticleSystemShapeType::Hemisphere: {
      direction = RandomUnitVector();
      if (shape.shapeType == ParticleSystemShapeType::Hemisphere)
        direction.y = std::abs(direction.y);
      // The cube root spreads points evenly by volume: a draw of 0.125 lands at half the radius,
      // within which lies an eighth of the ball. The direction is the one out from the centre
      // through the point.
      point = direction * (shape.radius * std::cbrt(Random::Value()));
      break;
    }
    case ParticleSystemShapeType::Cone: {
      // Particles leave the base disc tilted outwards by up to the cone's angle at its rim.
      const Vector2 d = RandomInDisc();
      const float rho = glm::length(d);
      const Vector3 outward = rho > 1e-6f ? Vector3(d.x / rho, 0, d.y / rho) : Vector3(1, 0, 0);
      // The tilt grows with the distance from the axis: with an angle of 30, a particle halfway
      // out leaves at 15 degrees and one at the centre goes straight up.
      const float tilt = shape.angle * kDegrees * rho;
      point = Vector3(d.x, 0, d.y) * shape.radius;
      direction = std::cos(tilt) * Vector3(0, 1, 0) + std::sin(tilt) * outward;
      break;
    }
    case ParticleSystemShapeType::Box:
      point = Vector3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f),
                      Random::Range(-0.5f, 0.5f)) *
              shape.boxSize;
      break;
    case ParticleSystemShapeType::Circle: {
      const Vector2 d = RandomInDisc();
      const float rho = glm::length(d);
      point = Vector3(d.x, 0, d.y) * shape.radius;
      direction = rho > 1e-6f ? Vector3(d.x / rho, 0, d.y / rho) : Vector3(1, 0, 0);
      break;
    }
    case ParticleSystemShapeType::Point:
      direction = RandomUnitVector();
      break;
  }
  // Rotation turns the point about the shape's own origin before the offset is added, so the
  // offset itself is not rotated. Directions take the turn alone.
  const Quaternion turn = EulerToQuaternion(shape.rotation);
  point = turn * point + shape.position;
  direction = turn * direction;
}

}  // namespace

// ---- settings in documents ----------------------------------------------------------

void ParticleBurst::Reflect(StructBuilder<ParticleBurst>& t) {
  // The strings are the names used in documents. A member may be renamed freely, but a changed
  // string no longer matches data written under the old one.
  t.Field("time", &ParticleBurst::time);
  t.Field("count", &ParticleBurst::count);
  t.Field("cycles", &ParticleBurst::cycles);
  t.Field("interval", &ParticleBurst::interval);
  t.Field("probability", &ParticleBurst::probability);
}

void ParticleGradientKey::Reflect(StructBuilder<ParticleGradientKey>& t) {
  t.Field("time", &ParticleGradientKey::time);
  t.Field("color", &ParticleGradientKey::color);
}

void ParticleMainModule::Reflect(StructBuilder<ParticleMainModule>& t) {
  t.Field("duration", &ParticleMainModule::duration);
  t.Field("looping", &ParticleMainModule::looping);
  t.Field("startDelay", &ParticleMainModule::startDelay);
  t.Field("startLifetime", &ParticleMainModule::startLifetime);
  t.Field("startSpeed", &ParticleMainModule::startSpeed);
  t.Field("startSize", &ParticleMainModule::startSize);
  t.Field("startRotation", &ParticleMainModule::startRotation);
  t.Field("angularVelocity", &ParticleMainModule::angularVelocity);
  t.Field("startColor", &ParticleMainModule::startColor);
  t.Field("gravityModifier", &ParticleMainModule::gravityModifier);
  t.Field("drag", &ParticleMainModule::drag);
  t.Field("simulationSpace", &ParticleMainModule::simulationSpace);
  t.Field("customSimulationSpace", &ParticleMainModule::customSimulationSpace);
  t.Field("simulationSpeed", &ParticleMainModule::simulationSpeed);
  t.Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime);
  t.Field("scalingMode", &ParticleMainModule::scalingMode);
  t.Field("playOnAwake", &ParticleMainModule::playOnAwake);
  t.Field("maxParticles", &ParticleMainModule::maxParticles);
  t.Field("stopAction", &ParticleMainModule::stopAction);
  t.Field("autoRandomSeed", &ParticleMainModule::autoRandomSeed);
  t.Field("randomSeed", &ParticleMainModule::randomSeed);
}

void ParticleEmissionModule::Reflect(StructBuilder<ParticleEmissionModule>& t) {
  t.Field("enabled", &ParticleEmissionModule::enabled);
  t.Field("rateOverTime", &ParticleEmissionModule::rateOverTime);
  t.Field("rateOverDistance", &ParticleEmissionModule::rateOverDistance);
  t.Field("bursts", &ParticleEmissionModule::bursts);
}

void ParticleShapeModule::Reflect(StructBuilder<ParticleShapeModule>& t) {
  t.Field("enabled", &ParticleShapeModule::enabled);
  t.Field("shapeType", &ParticleShapeModule::shapeType);
  t.Field("radius", &ParticleShapeModule::radius);
  t.Field("angle", &ParticleShapeModule::angle);
  t.Field("boxSize", &ParticleShapeModule::boxSize);
  t.Field("position", &ParticleShapeModule::position);
  t.Field("rotation", &ParticleShapeModule::rotation);
}

void ParticleColorOverLifetimeModule::Reflect(StructBuilder<ParticleColorOverLifetimeModule>& t) {
  t.Field("enabled", &ParticleColorOverLifetimeModule::enabled);
  t.Field("color", &ParticleColorOverLifetimeModule::color);
}

void ParticleSizeOverLifetimeModule::Reflect(StructBuilder<ParticleSizeOverLifetimeModule>& t) {
  t.Field("enabled", &ParticleSizeOverLifetimeModule::enabled);
  t.Field("size", &ParticleSizeOverLifetimeModule::size);
}

void ParticleTextureSheetAnimationModule::Reflect(
    StructBuilder<ParticleTextureSheetAnimationModule>& t) {
  t.Field("enabled", &ParticleTextureSheetAnimationModule::enabled);
  t.Field("numTilesX", &ParticleTextureSheetAnimationModule::numTilesX);
  t.Field("numTilesY", &ParticleTextureSheetAnimationModule::numTilesY);
  t.Field("animation", &ParticleTextureSheetAnimationModule::animation);
  t.Field("rowIndex", &ParticleTextureSheetAnimationModule::rowIndex);
  t.Field("cycleCount", &ParticleTextureSheetAnimationModule::cycleCount);
  t.Field("frameOverTime", &ParticleTextureSheetAnimationModule::frameOverTime);
}

bool FieldCodec<ParticleRange>::Read(ParticleRange& out, const Json& j, FieldReader& r) {
  if (j.is_number()) {
    out = ParticleRange(j.get<float>());
    return true;
  }
  // Read into a local first, so a bad pair leaves `out` as it was.
  float v[2];
  if (!Detail::ReadFloats(v, 2, j, r)) return false;
  out = ParticleRange(v[0], v[1]);
  return true;
}

bool FieldCodec<ParticleColorRange>::Read(ParticleColorRange& out, const Json& j, FieldReader& r) {
  // Whatever is not an object is read as one plain colour; an object must be a range with exactly
  // the two members min and max.
  if (!j.is_object()) {
    Color c;
    if (!FieldCodec<Color>::Read(c, j, r)) return false;
    out = ParticleColorRange(c);
    return true;
  }
  if (j.size() != 2 || !j.contains("min") || !j.contains("max"))
    return r.Fail("expected a colour or {\"min\": colour, \"max\": colour}"), false;
  bool ok = true;
  for (const char* key : {"min", "max"}) {
    r.Push(key);
    // The second letter tells "min" from "max". Read stands before `&& ok` so that the second end
    // is still read, and its faults reported, when the first has failed.
    ok = FieldCodec<Color>::Read(key[1] == 'i' ? out.min : out.max, j[key], r) && ok;
    r.Pop();
  }
  return ok;
}

Color ParticleColorOverLifetimeModule::Evaluate(float t) const {
  // White is neutral here, as AgeParticles multiplies the start colour by the result.
  if (color.empty()) return Color::White();
  if (t <= color.front().time) return color.front().color;
  for (std::size_t i = 1; i < color.size(); ++i) {
    const ParticleGradientKey& a = color[i - 1];
    const ParticleGradientKey& b = color[i];
    if (t <= b.time)
      return Color::Lerp(a.color, b.color, b.time > a.time ? (t - a.time) / (b.time - a.time) : 1);
  }
  return color.back().color;
}

// ---- the component ---------------------------------------------------------------

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  // Only settings are listed; the running state, such as particles, carries and flags, stays out
  // of documents.
  t.Field("_main", &ParticleSystem::_main);
  t.Field("_emission", &ParticleSystem::_emission);
  t.Field("_shape", &ParticleSystem::_shape);
  t.Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime);
  t.Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime);
  // The document's name differs from the member's here, so the two must not be brought in line by
  // changing the string.
  t.Field("_textureSheetAnimation", &ParticleSystem::_textureSheet);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // A walk of the branch rather than a list of it: drawers step their effects this way
  // every frame, and a list would be a heap allocation each time.
  const auto visit = [&f](const Transform& t, const auto& self) -> void {
    // Every effect on an object is visited, this one included, parents before their children. The
    // lambda is handed to itself because it cannot call itself by name.
    for (const auto& c : t.GetGameObject()->Components())
      if (auto* s = ComponentCast<ParticleSystem>(c.get())) f(*s);
    for (int i = 0; i < t.ChildCount(); ++i)
      self(*t.GetChild(i), self);
  };
  visit(*GetTransform(), visit);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    if (s._paused) {
      s._paused = false;
      return;
    }
    // A one-shot effect whose cycle is over starts again, even while its particles fly.
    if (!s._playing || !s._emitting) s.Restart();
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& s) {
    // Read before the flags drop: only an effect that was playing earns a stop action, so stopping
    // an idle one does not trigger it.
    const bool wasPlaying = s._playing;
    s._playing = s._emitting = s._paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s._particles.clear();
    if (wasPlaying) s._stopPending = true;
    // Runs the action at once when no particles are left, as after StopEmittingAndClear; otherwise
    // Advance gets to it once the last one dies.
    s.FinishIfDone();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s._paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::Emit(int count) {
  // An effect that has never started has no random state of its own yet; Restart would normally
  // have made it.
  if (!_seeded) Reseed();
  OwnRandom random(_random);
  for (int i = 0; i < count; ++i)
    Spawn(0, {0, 0, 0});
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart, bool fixedTimeStep) {
  ForEach(withChildren, [&](ParticleSystem& s) {
    if (restart) {
      s._particles.clear();
      s._playing = false;
    }
    // Without `restart`, an effect that has stopped but still has particles is only aged on; one
    // with nothing left begins anew.
    if (!s._playing && (restart || s._particles.empty())) s.Restart();
    s._paused = false;
    // Simulated seconds go straight to Advance, so simulationSpeed has no part in them.
    const float step = fixedTimeStep ? static_cast<float>(Time::FixedDeltaTime()) : seconds;
    float left = std::max(0.0f, seconds);
    while (left > 1e-7f) {
      // The last step takes just what is left: 0.05 seconds in steps of 0.02 run as 0.02, 0.02 and
      // 0.01. A step of zero falls back to the whole remainder, which keeps the loop from standing
      // still.
      const float dt = std::min(step > 0 ? step : left, left);
      s.Advance(dt);
      left -= dt;
    }
    // Keeps LateUpdate from advancing the effect a second time after its caller has stepped it.
    s._paused = true;
  });
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
  switch (_main.simulationSpace) {
    case ParticleSystemSimulationSpace::World:
      return Matrix4x4(1);
    case ParticleSystemSimulationSpace::Custom:
      // Without a custom transform the effect's own is used, the same fallback Spawn makes; the
      // two must agree or particles would be drawn in the wrong place.
      if (const Transform* custom = _main.customSimulationSpace.Get())
        return custom->LocalToWorldMatrix();
      [[fallthrough]];
    case ParticleSystemSimulationSpace::Local:
      break;
  }
  return GetTransform()->LocalToWorldMatrix();
}

void ParticleSystem::Awake() {
  // The clamp matters: a negative maximum cast to size_t would become an enormous request.
  _particles.reserve(static_cast<std::size_t>(std::max(0, _main.maxParticles)));
  _burstCycles.reserve(_emission.bursts.size());
}

void ParticleSystem::OnEnable() {
  // Starts this effect alone; those on child objects decide by their own playOnAwake when they are
  // enabled.
  if (_main.playOnAwake) Play(false);
}

void ParticleSystem::LateUpdate() {
  // A stopped effect goes on stepping while it has particles, so that they can live out their
  // lives.
  if (_paused || (!_playing && _particles.empty())) return;
  const double dt = _main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  Advance(static_cast<float>(dt) * _main.simulationSpeed);
}

void ParticleSystem::Reseed() {
  // An automatic seed is drawn from the shared sequence and moves it on, so this must run outside
  // any OwnRandom. The state saved below already includes that draw.
  const auto seed = _main.autoRandomSeed ? static_cast<std::uint32_t>(Random::Range(0, 0x7FFFFFFF))
                                         : _main.randomSeed;
  const std::uint64_t shared = Random::State();
  Random::InitState(seed);
  _random = Random::State();
  Random::SetState(shared);
  _seeded = true;
}

// Begins a new cycle but keeps living particles. It also drops a stop action still pending from
// the previous run, which would otherwise end the new one.
void ParticleSystem::Restart() {
  Reseed();
  _playing = _emitting = true;
  _paused = false;
  _stopPending = false;
  _time = 0;
  _rateCarry = 0;
  _distanceCarry = 0;
  // Forgets the last position, so that a move made between two runs does not count as distance
  // travelled.
  _emitterTracked = false;
  _burstCycles.assign(_emission.bursts.size(), 0);
  OwnRandom random(_random);
  _delayLeft = std::max(0.0f, Draw(_main.startDelay));
  if (_particles.capacity() < static_cast<std::size_t>(std::max(0, _main.maxParticles)))
    _particles.reserve(static_cast<std::size_t>(std::max(0, _main.maxParticles)));
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0) return;
  // Must come before emission: Spawn ages new particles by their own share of the step, and a
  // later pass over all of them would age those twice.
  AgeParticles(dt, 0);
  const Vector3 emitter = GetTransform()->Position();
  const Vector3 moved = _emitterTracked ? emitter - _lastEmitterPosition : Vector3(0, 0, 0);
  // Tracked even while nothing is emitted, so that distance covered in the meantime is not paid
  // out in one go later.
  _lastEmitterPosition = emitter;
  _emitterTracked = true;
  if (_playing && !_paused && _emitting && _emission.enabled) {
    // The bursts may have been changed since the effect started.
    if (_burstCycles.size() != _emission.bursts.size())
      _burstCycles.resize(_emission.bursts.size(), 0);
    OwnRandom random(_random);
    float offset = std::min(_delayLeft, dt);  // time of this step already spent
    _delayLeft -= offset;
    // Particles made by distance are spread along the path of this step.
    if (_emission.rateOverDistance > 0) {
      const float start = _distanceCarry;
      const float length = glm::length(moved);
      _distanceCarry += length * _emission.rateOverDistance;
      const int count = static_cast<int>(_distanceCarry);
      _distanceCarry -= static_cast<float>(count);
      for (int k = 1; k <= count; ++k) {
        // The share of the path covered when particle k is due. At 2 per unit, a move of 1.25 with
        // no carry owes 2.5: two appear at 0.4 and 0.8 of the way, and 0.5 is carried over. With
        // no movement the count is 0, so nothing is divided by zero.
        const float along = (static_cast<float>(k) - start) / (length * _emission.rateOverDistance);
        Spawn(dt * (1 - along), -moved * (1 - along));
      }
    }
    // Each pass covers a slice that stops at the cycle's end, so one long step can span several
    // loops: with a duration of 1, a step of 2.5 from time 0 runs as 1, 1 and 0.5.
    while (offset < dt && _emitting) {
      const float duration = std::max(_main.duration, 1e-4f);
      const float step = std::min(dt - offset, duration - _time);
      const float rate = std::max(0.0f, _emission.rateOverTime);
      const float carry = _rateCarry;
      _rateCarry += rate * step;
      const int count = static_cast<int>(_rateCarry);
      _rateCarry -= static_cast<float>(count);
      for (int k = 1; k <= count; ++k) {
        // At a rate of 10 and no carry, a slice of 0.25 owes 2.5 particles: they appear at 0.1 and
        // 0.2, and the half left over brings the next one 0.05 into the following slice. A count
        // above 0 implies a rate above 0, which makes the division valid.
        const float at = offset + (static_cast<float>(k) - carry) / rate;  // when it appears
        Spawn(dt - at, -moved * (1 - at / dt));
      }
      for (std::size_t b = 0; b < _emission.bursts.size(); ++b) {
        const ParticleBurst& burst = _emission.bursts[b];
        int& fired = _burstCycles[b];
        // A cycles value of 0 or less repeats until the effect's cycle ends. The floor on the
        // interval keeps `when` rising, so that the loop reaches its break.
        while (burst.cycles <= 0 || fired < burst.cycles) {
          const float when =
              burst.time + static_cast<float>(fired) * std::max(burst.interval, 1e-4f);
          // The slice's end is excluded, so a burst due exactly then fires once, at the start of
          // the next slice.
          if (when >= _time + step || when >= duration) break;
          // Counted before the probability is tried, so a burst that loses its draw is used up
          // rather than tried again.
          ++fired;
          if (burst.probability < 1 && Random::Value() >= burst.probability) continue;
          const int n = static_cast<int>(std::lround(Draw(burst.count)));
          const float at = offset + std::max(0.0f, when - _time);
          for (int i = 0; i < n; ++i)
            Spawn(dt - at, -moved * (1 - at / dt));
        }
      }
      _time += step;
      offset += step;
      // The tolerance absorbs rounding, which could otherwise leave a sliver of the cycle to run
      // as a slice of its own.
      if (_time >= duration - 1e-6f) {
        if (_main.looping) {
          _time = 0;
          std::fill(_burstCycles.begin(), _burstCycles.end(), 0);
        } else {
          _time = duration;
          _emitting = false;
          // `_playing` stays true here; FinishIfDone drops it when the last particle is gone.
          _stopPending = true;
        }
      }
    }
  }
  // Comes after the block above has closed, so the shared random sequence is back in place when a
  // stop action runs.
  FinishIfDone();
}

void ParticleSystem::Spawn(float age, Vector3 worldShift) {
  // At the limit new particles are dropped and old ones kept. No random number is drawn for a
  // dropped one.
  if (static_cast<int>(_particles.size()) >= _main.maxParticles) return;
  Vector3 point, direction;
  SampleShape(_shape, point, direction);
  const Transform* t = GetTransform();
  // Into world space, scaled as the scaling mode says.
  Vector3 scale{1, 1, 1};
  // Scale stretches only the start point; speed and size are drawn without it.
  if (_main.scalingMode == ParticleSystemScalingMode::Hierarchy) scale = t->LossyScale();
  if (_main.scalingMode == ParticleSystemScalingMode::Local) scale = t->LocalScale();
  const Quaternion rotation = t->Rotation();
  Vector3 position = t->Position() + rotation * (point * scale) + worldShift;
  Vector3 velocity = rotation * direction * Draw(_main.startSpeed);
  switch (_main.simulationSpace) {
    case ParticleSystemSimulationSpace::World:
      break;
    case ParticleSystemSimulationSpace::Custom:
      if (const Transform* custom = _main.customSimulationSpace.Get()) {
        position = custom->InverseTransformPoint(position);
        velocity = custom->InverseTransformDirection(velocity);
        break;
      }
      [[fallthrough]];
    case ParticleSystemSimulationSpace::Local:
      // Particles in local space travel with the effect, so the shift back along its path is taken
      // out again.
      position = t->InverseTransformPoint(position - worldShift);
      velocity = t->InverseTransformDirection(velocity);
      break;
  }
  Particle p;
  p.position = position;
  p.velocity = velocity;
  // The floor keeps the lifetime above zero for the division in NormalizedAge.
  p.startLifetime = std::max(1e-4f, Draw(_main.startLifetime));
  const float size = Draw(_main.startSize);
  p.startSize = p.size = {size, size, size};
  p.rotation = Draw(_main.startRotation);
  p.angularVelocity = Draw(_main.angularVelocity);
  p.startColor = p.color = Color::Lerp(_main.startColor.min, _main.startColor.max, Random::Value());
  p.randomSeed = static_cast<std::uint32_t>(Random::Range(0, 0x7FFFFFFF));
  _particles.push_back(p);
  // The new particle is last, so starting there ages it alone. One that has already outlived its
  // lifetime within the step is removed again.
  if (age > 0) AgeParticles(age, _particles.size() - 1);
}

void ParticleSystem::AgeParticles(float dt, std::size_t begin) {
  Vector3 gravity = kGravity * _main.gravityModifier;
  if (_main.simulationSpace != ParticleSystemSimulationSpace::World &&
      gravity != Vector3(0, 0, 0)) {
    const Matrix4x4 toWorld = SimulationToWorld();
    // The zero as fourth component makes the matrix treat gravity as a direction, leaving out the
    // translation.
    gravity = Vector3(glm::inverse(toWorld) * Vector4(gravity, 0));
  }
  // Drag takes a linear share of the speed: drag 2 over 0.1 seconds keeps 0.8. The clamp makes a
  // large drag stop a particle instead of throwing it backwards.
  const float keep = std::max(0.0f, 1 - _main.drag * dt);
  // Survivors are packed towards the front in their old order. `out` never passes `i`, so no
  // particle is overwritten before it has been copied, and those before `begin` are untouched.
  std::size_t out = begin;
  for (std::size_t i = begin; i < _particles.size(); ++i) {
    Particle p = _particles[i];
    p.age += dt;
    if (p.age >= p.startLifetime) continue;
    // Velocity is updated first, and the new value then moves the particle.
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    const float t = p.NormalizedAge();
    // Colour and size start from their birth values each step; working on the current ones would
    // compound the factors.
    p.color = p.startColor;
    if (_colorOverLifetime.enabled) {
      const Color c = _colorOverLifetime.Evaluate(t);
      p.color = {p.color.r * c.r, p.color.g * c.g, p.color.b * c.b, p.color.a * c.a};
    }
    p.size = p.startSize;
    if (_sizeOverLifetime.enabled && _sizeOverLifetime.size.Length() > 0)
      p.size = p.startSize * _sizeOverLifetime.size.Evaluate(t);
    _particles[out++] = p;
  }
  _particles.resize(out);
}

void ParticleSystem::FinishIfDone() {
  // Waits for three things: a stop that is due, emission over and no particle left. Advance calls
  // this every step, so it must be cheap and harmless to repeat.
  if (!_stopPending || _emitting || !_particles.empty()) return;
  // The flags drop before the action, so it runs once per stop and finds the effect already
  // stopped.
  _stopPending = false;
  _playing = false;
  switch (_main.stopAction) {
    case ParticleSystemStopAction::None:
      break;
    case ParticleSystemStopAction::Disable:
      GetGameObject()->SetActive(false);
      break;
    case ParticleSystemStopAction::Destroy:
      Destroy(GetGameObject());
      break;
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::ParticleSystem);
