#pragma once
// A half-line from an origin along a unit direction (picking, raycasts).

#include "engine/math/math_types.h"

namespace Engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length

  Ray() = default;
  // The direction is normalised; a zero direction becomes +z.
  Ray(Vector3 from, Vector3 towards)
      : origin(from),
        direction(glm::dot(towards, towards) > 0 ? glm::normalize(towards) : Vector3(0, 0, 1)) {}
  // The point `distance` units along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
