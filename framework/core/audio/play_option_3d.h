#pragma once
// How an effect is placed in 3D. The all-zero Empty means "no option given"; the manager
// then plays the effect with GenerateDefaultOption(), a plain 2D sound at the origin,
// because channels are reused and every play sets all of these afresh.

#include <cstddef>

#include "engine/audio/audio_source.h"
#include "engine/math/math_types.h"

namespace Quillfen::Core::Audio {

struct PlayOption3D {
  Engine::Vector3 WorldPosition{0, 0, 0};
  float SpatialBlend = 0;  // 0 = 2D … 1 = 3D
  float DopplerLevel = 0;  // applied clamped to 0 … 5
  int Spread = 0;          // degrees, applied clamped to 0 … 360
  Engine::AudioRolloffMode RolloffMode = Engine::AudioRolloffMode::Logarithmic;
  float MinDistance = 0;
  float MaxDistance = 0;

  static const PlayOption3D Empty;
  // 2D at the origin: Doppler 1, spread 0, logarithmic rolloff over 1 … 500.
  static PlayOption3D GenerateDefaultOption();

  // Moves the source's object to WorldPosition and sets its 3D settings; false when
  // there is no source.
  bool ApplyOption(Engine::AudioSource* source) const;

  // Field by field; positions within 1e-5 of each other count as equal.
  bool operator==(const PlayOption3D& other) const;
  std::size_t Hash() const;
};

inline const PlayOption3D PlayOption3D::Empty{};

}  // namespace Quillfen::Core::Audio
