/*
 * Applies a set of 3D settings to an audio source, and builds, compares and hashes such sets.
 */
#include "framework/core/audio/play_option_3d.h"

#include <algorithm>
#include <functional>

#include "engine/core/transform.h"

namespace Quillfen::Core::Audio {

PlayOption3D PlayOption3D::GenerateDefaultOption() {
  // Fields not set here keep their member initialisers, so editing those in the struct changes
  // this default too.
  PlayOption3D option;
  option.DopplerLevel = 1;
  option.MinDistance = 1;
  option.MaxDistance = 500;
  return option;
}

bool PlayOption3D::ApplyOption(Engine::AudioSource* source) const {
  if (!source) return false;
  source->GetTransform()->SetPosition(WorldPosition);
  source->SetSpatialBlend(SpatialBlend);
  // Clamping touches only what the source receives: a DopplerLevel of 7 is applied as 5 but still
  // compares unequal to 5.
  source->SetDopplerLevel(std::clamp(DopplerLevel, 0.0f, 5.0f));
  source->SetSpread(static_cast<float>(std::clamp(Spread, 0, 360)));
  source->SetRolloffMode(RolloffMode);
  source->SetMinDistance(MinDistance);
  source->SetMaxDistance(MaxDistance);
  return true;
}

bool PlayOption3D::operator==(const PlayOption3D& other) const {
  const Engine::Vector3 d = WorldPosition - other.WorldPosition;
  // The squared distance is held against 1e-5 squared, which spares a root: 5e-6 apart on one axis
  // gives 2.5e-11 and passes.
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f && SpatialBlend == other.SpatialBlend &&
         DopplerLevel == other.DopplerLevel && Spread == other.Spread &&
         RolloffMode == other.RolloffMode && MinDistance == other.MinDistance &&
         MaxDistance == other.MaxDistance;
}

std::size_t PlayOption3D::Hash() const {
  std::size_t h = 0;
  // The shifts make the order of fields count, so swapping x and y normally changes the hash.
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  const std::hash<float> f;
  mix(f(WorldPosition.x));
  mix(f(WorldPosition.y));
  mix(f(WorldPosition.z));
  mix(f(SpatialBlend));
  mix(f(DopplerLevel));
  mix(std::hash<int>{}(Spread));
  mix(std::hash<int>{}(static_cast<int>(RolloffMode)));
  mix(f(MinDistance));
  mix(f(MaxDistance));
  return h;
}

}  // namespace Quillfen::Core::Audio
