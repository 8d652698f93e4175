#pragma once
// World-wide physics settings. The simulation steps once per fixed step of game time
// (Time::FixedDeltaTime, 0.02 s) in the frame loop, after the FixedUpdate calls.

#include "engine/math/math_types.h"

namespace Engine {

class Physics {
 public:
  // (0, -9.81, 0) by default.
  static Vector3 Gravity();
  static void SetGravity(Vector3 gravity);
  // Whether colliders on layers a and b (0 … 31) pass through each other with no
  // contacts and no trigger notifications. Every pair of layers meets by default.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Gravity and the layer matrix back to their defaults (tests).
  static void ResetSettings();
  // Collision objects in the simulation (bodies, statics, triggers); for tests and dumps.
  static int SimulatedObjectCount();
};

}  // namespace Engine
