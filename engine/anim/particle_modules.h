#pragma once
// The settings of a particle effect, grouped as the effect uses them: the main settings,
// emission, the emission shape, colour and size over a particle's life and the
// sprite-sheet animation. In templates each group is an object of these fields:
//
//   {"type": "ParticleSystem", "fields": {
//      "_main": {"duration": 1, "looping": false, "startLifetime": [0.4, 0.8],
//                "startSpeed": [2, 4], "startSize": 0.2, "startColor": "#FFE08080",
//                "gravityModifier": 1},
//      "_emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30}]},
//      "_shape": {"shapeType": "Sphere", "radius": 0.2},
//      "_colorOverLifetime": {"enabled": true, "color": [{"time": 0, "color": [1, 1, 1, 1]},
//                                                        {"time": 1, "color": [1, 1, 1, 0]}]}}}
//
// A range is a number or [min, max] (each particle draws its own value between them); a
// colour range is a colour or {"min": colour, "max": colour}.

#include <cstdint>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/math/animation_curve.h"
#include "engine/math/math_types.h"

namespace Engine {

class Transform;

// Where particles live: in the effect's own space (they move with it), in the world
// (they stay behind as it moves), or in another object's space.
enum class ParticleSystemSimulationSpace : int { Local = 0, World = 1, Custom = 2 };
// Which scale applies to the emission shape: the whole hierarchy's, the effect's own
// local scale, or the shape's own size only.
enum class ParticleSystemScalingMode : int { Hierarchy = 0, Local = 1, Shape = 2 };
// Emission shapes. Cones and hemispheres open along the shape's +y (up).
enum class ParticleSystemShapeType : int {
  Sphere = 0,
  Hemisphere = 1,
  Cone = 2,
  Box = 3,
  Circle = 4,
  Point = 5
};
enum class ParticleSystemStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };
// What happens to the effect's object once a stopped effect has no particles left.
enum class ParticleSystemStopAction : int { None = 0, Disable = 1, Destroy = 2 };
enum class ParticleSystemAnimationType : int { WholeSheet = 0, SingleRow = 1 };

// A value drawn between two constants (the same value when they are equal).
struct ParticleRange {
  float min = 0, max = 0;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float value) : min(value), max(value) {}  // NOLINT
  constexpr ParticleRange(float low, float high) : min(low), max(high) {}
  // The value at t in 0 … 1 between the two constants.
  float Lerp(float t) const { return min + (max - min) * t; }
};

struct ParticleColorRange {
  Color min = Color::White(), max = Color::White();
  ParticleColorRange() = default;
  ParticleColorRange(Color color) : min(color), max(color) {}  // NOLINT
  ParticleColorRange(Color low, Color high) : min(low), max(high) {}
};

// A number of particles emitted at once, `time` seconds into the effect's cycle, then
// again every `interval` seconds for `cycles` times in all (0: every interval for the
// rest of the cycle).
struct ParticleBurst {
  float time = 0;
  ParticleRange count = 30;
  int cycles = 1;
  float interval = 0.01f;
  float probability = 1;  // chance that each cycle fires
  static void Reflect(StructBuilder<ParticleBurst>& t);
};

struct ParticleGradientKey {
  float time = 0;  // 0 … 1 over the particle's life
  Color color = Color::White();
  static void Reflect(StructBuilder<ParticleGradientKey>& t);
};

struct ParticleMainModule {
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  ParticleRange startDelay = 0;
  ParticleRange startLifetime = 5;
  ParticleRange startSpeed = 5;
  ParticleRange startSize = 1;
  ParticleRange startRotation = 0;    // degrees about the view axis
  ParticleRange angularVelocity = 0;  // degrees per second
  ParticleColorRange startColor;
  float gravityModifier = 0;  // times the world's gravity (0, -9.81, 0)
  float drag = 0;             // share of its speed a particle loses per second
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::World;
  Ref<Transform> customSimulationSpace;
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Hierarchy;
  bool playOnAwake = true;
  int maxParticles = 1000;
  ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  // Each effect draws from its own random sequence, so the game's numbers do not depend
  // on how many particles were made. With autoRandomSeed the seed is drawn from the
  // engine's seeded generator when the effect first plays.
  bool autoRandomSeed = true;
  std::uint32_t randomSeed = 0;
  static void Reflect(StructBuilder<ParticleMainModule>& t);
};

struct ParticleEmissionModule {
  bool enabled = true;
  float rateOverTime = 10;     // particles per second
  float rateOverDistance = 0;  // particles per unit the effect moves
  std::vector<ParticleBurst> bursts;
  static void Reflect(StructBuilder<ParticleEmissionModule>& t);
};

struct ParticleShapeModule {
  bool enabled = true;  // off: every particle starts at the centre and moves along +y
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 1;
  float angle = 25;  // cone half-angle in degrees
  Vector3 boxSize{1, 1, 1};
  Vector3 position{0, 0, 0};  // offset of the shape in the effect's space
  Vector3 rotation{0, 0, 0};  // Euler angles in degrees
  static void Reflect(StructBuilder<ParticleShapeModule>& t);
};

struct ParticleColorOverLifetimeModule {
  bool enabled = false;
  std::vector<ParticleGradientKey> color;  // multiplies the start colour; empty: white
  // The gradient's colour at t in 0 … 1, linear between keys.
  Color Evaluate(float t) const;
  static void Reflect(StructBuilder<ParticleColorOverLifetimeModule>& t);
};

struct ParticleSizeOverLifetimeModule {
  bool enabled = false;
  AnimationCurve size;  // multiplies the start size over 0 … 1 of the life; empty: 1
  static void Reflect(StructBuilder<ParticleSizeOverLifetimeModule>& t);
};

// Read by whatever draws the particles: which tile of a sheet texture a particle shows.
struct ParticleTextureSheetAnimationModule {
  bool enabled = false;
  int numTilesX = 1, numTilesY = 1;
  ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
  int rowIndex = 0;
  float cycleCount = 1;
  AnimationCurve frameOverTime;  // 0 … 1 over the life; empty: rises linearly 0 → 1
  static void Reflect(StructBuilder<ParticleTextureSheetAnimationModule>& t);
};

template <>
struct FieldCodec<ParticleRange> {
  static bool Read(ParticleRange& out, const Json& j, FieldReader& r);
};
template <>
struct FieldCodec<ParticleColorRange> {
  static bool Read(ParticleColorRange& out, const Json& j, FieldReader& r);
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ParticleSystemSimulationSpace, "Local", "World", "Custom");
ENGINE_ENUM_NAMES(Engine::ParticleSystemScalingMode, "Hierarchy", "Local", "Shape");
ENGINE_ENUM_NAMES(Engine::ParticleSystemShapeType, "Sphere", "Hemisphere", "Cone", "Box", "Circle",
                  "Point");
ENGINE_ENUM_NAMES(Engine::ParticleSystemStopBehavior, "StopEmittingAndClear", "StopEmitting");
ENGINE_ENUM_NAMES(Engine::ParticleSystemStopAction, "None", "Disable", "Destroy");
ENGINE_ENUM_NAMES(Engine::ParticleSystemAnimationType, "WholeSheet", "SingleRow");
