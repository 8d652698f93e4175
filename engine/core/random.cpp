#include "engine/core/random.h"

namespace Engine {
namespace {

constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
// One fixed stream: the increment is part of the algorithm, not of the saved state.
constexpr std::uint64_t INCREMENT = 1442695040888963407ULL;

constexpr std::uint64_t Step(std::uint64_t state) {
  return state * MULTIPLIER + INCREMENT;
}

constexpr std::uint64_t Seeded(std::uint32_t seed) {
  return Step(Step(0) + seed);
}

constexpr std::uint32_t Output(std::uint64_t state) {
  const auto xorShifted = static_cast<std::uint32_t>(((state >> 18u) ^ state) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(state >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

constexpr float UnitFromBits(std::uint32_t bits) {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes 0 and 1 both reachable.
  return static_cast<float>(static_cast<double>(bits >> 8u) / 16777215.0);
}

std::uint64_t g_state = Seeded(1);

}  // namespace

std::uint32_t Random::Next() {
  const std::uint64_t old = g_state;
  g_state = Step(old);
  return Output(old);
}

void Random::InitState(std::uint32_t seed) {
  g_state = Seeded(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                               static_cast<std::int64_t>(minInclusive));
  // Draws below 2^32 mod span are rejected, so every remainder is equally likely.
  const std::uint32_t threshold = (0u - span) % span;
  std::uint32_t draw = Next();
  while (draw < threshold)
    draw = Next();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + draw % span);
}

float Random::Range(float min, float max) {
  const float t = Value();
  // Written so that t = 0 and t = 1 give min and max exactly; the clamp keeps rounding
  // in between from stepping past either end.
  const float value = min * (1.0f - t) + max * t;
  const float low = min < max ? min : max;
  const float high = min < max ? max : min;
  return value < low ? low : (value > high ? high : value);
}

float Random::Value() {
  return UnitFromBits(Next());
}

std::uint64_t Random::State() {
  return g_state;
}

void Random::SetState(std::uint64_t state) {
  g_state = state;
}

}  // namespace Engine
