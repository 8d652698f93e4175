#pragma once
// The shared random generator: PCG32 (a 64-bit linear congruential state with a
// permuted 32-bit output), written out here rather than taken from the standard
// library so that a seed gives the same numbers on every machine and compiler.
// Main thread only.

#include <cstdint>

namespace Engine {

class Random {
 public:
  // Restarts the sequence from `seed` (the generator starts as if seeded with 1).
  static void InitState(std::uint32_t seed);
  // An int in [minInclusive, maxExclusive), each equally likely; minInclusive when
  // maxExclusive <= minInclusive (and no number is drawn).
  static int Range(int minInclusive, int maxExclusive);
  // A float between min and max, both ends included.
  static float Range(float min, float max);
  // A float in 0 ... 1, both ends included.
  static float Value();

  // The whole generator state, to save and later restore the sequence exactly.
  static std::uint64_t State();
  static void SetState(std::uint64_t state);

 private:
  static std::uint32_t Next();
};

}  // namespace Engine
