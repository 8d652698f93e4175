// The interpolation helpers: fractions held to 0 … 1, slerp's length and turn, and the
// zero vector that stays zero.

#include "engine/math/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine::Math {
namespace {

// A fraction of 0.005 over a range of 5 adds 0.025. Fractions of 2 and -1 act as 1 and 0, so the
// results stop at the end values.
TEST(InterpolationTest, FractionsAreHeldToZeroOne) {
  EXPECT_FLOAT_EQ(Lerp(15.0f, 20.0f, 0.005f), 15.025f);
  EXPECT_FLOAT_EQ(Lerp(15.0f, 20.0f, 2.0f), 20.0f);
  EXPECT_EQ(Lerp(Vector3(1, 1, 1), Vector3(3, 5, 1), -1.0f), Vector3(1, 1, 1));
  EXPECT_EQ(Lerp(Vector3(1, 1, 1), Vector3(3, 5, 1), 0.5f), Vector3(2, 3, 1));
}

TEST(InterpolationTest, SlerpTurnsTheDirectionAndInterpolatesTheLength) {
  // The length goes halfway from 2 to 4. A straight blend would give (1, 0, 2), about 2.24 long
  // and not at 45 degrees.
  const Vector3 half = Slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
  EXPECT_NEAR(glm::length(half), 3.0f, 1e-5f);
  EXPECT_NEAR(half.x, half.z, 1e-5f) << "halfway round the quarter turn";
  // Opposite directions still turn rather than pass through zero.
  EXPECT_NEAR(glm::length(Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f)), 1.0f, 1e-5f);
  const Vector3 past = Slerp({1, 0, 0}, {0, 1, 0}, 3.0f);
  EXPECT_NEAR(past.x, 0.0f, 1e-5f) << "held at the end";
  EXPECT_NEAR(past.y, 1.0f, 1e-5f);
}

TEST(InterpolationTest, NlerpTakesTheShorterWayAndStaysUnit) {
  const Quaternion identity(1, 0, 0, 0);
  const Quaternion turned = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));
  // Negating a quaternion keeps its rotation but makes the dot product with identity negative.
  // Nlerp has to flip one sign before blending; without that the angle would come out as 135
  // degrees.
  const Quaternion half = Nlerp(identity, -turned, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
}

TEST(InterpolationTest, NormalizedOrZeroKeepsZeroFinite) {
  // Dividing by a zero length would give NaN.
  EXPECT_EQ(NormalizedOrZero({0, 0, 0}), Vector3(0, 0, 0));
  EXPECT_EQ(NormalizedOrZero({0, 3, 0}), Vector3(0, 1, 0));
  EXPECT_NEAR(std::atan2(1.0f, 1.0f) * RAD_TO_DEG, 45.0f, 1e-4f);
}

}  // namespace
}  // namespace Engine::Math
