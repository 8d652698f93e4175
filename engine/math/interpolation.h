#pragma once
// Interpolation and direction helpers over the engine's vector and quaternion types.
// Every fraction is held to 0 … 1 first.

#include "engine/math/math_types.h"

namespace Engine::Math {

// Degrees per radian.
inline constexpr float RAD_TO_DEG = 57.29578f;

// a + (b − a) × t, worked in double precision.
float Lerp(float a, float b, float t);
// Component-wise a + (b − a) × t.
Vector3 Lerp(Vector3 a, Vector3 b, float t);
// The direction turned by the fraction of the angle between the two, the length
// interpolated linearly.
Vector3 Slerp(Vector3 from, Vector3 to, float t);
// Normalised linear interpolation, along the shorter way round.
Quaternion Nlerp(Quaternion from, Quaternion to, float t);
// `v` of length 1; a (nearly) zero vector stays zero instead of turning into NaNs.
Vector3 NormalizedOrZero(Vector3 v);

}  // namespace Engine::Math
