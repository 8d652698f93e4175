#pragma once
// Euler angles in degrees, applied z, then x, then y (R = Ry * Rx * Rz).

#include "engine/math/math_types.h"

namespace Engine {

Quaternion EulerToQuaternion(Vector3 degrees);
// Angles in 0 … 360; at ±90° about x the z angle is taken as 0.
Vector3 QuaternionToEuler(Quaternion q);

}  // namespace Engine
