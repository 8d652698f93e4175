// Which cells of the sky's grid solid boxes hide: every cell left out must lie behind
// the box along each of its pixels' view rays, and cells well inside a box's picture
// are left out.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/render/sky_grid.h"

namespace {

using Engine::Matrix4x4;
using Engine::SkyGrid;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

constexpr int kWidth = 540, kHeight = 960;
constexpr float kNear = 0.3f, kFar = 200;

struct Box {
  Vector3 position, scale;
  float turn = 0;  // degrees about y
  Matrix4x4 Model() const {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), position);
    m = glm::rotate(m, glm::radians(turn), Vector3(0, 1, 0));
    return glm::scale(m, scale);
  }
};

// Whether the view ray through pixel `p` meets the unit box placed by `model` between
// the near plane and just short of the far one.
bool RayMeets(const Matrix4x4& viewProjection, const Matrix4x4& model, Vector2 p) {
  const Matrix4x4 toBox = glm::inverse(viewProjection * model);
  const Vector2 ndc{p.x / kWidth * 2 - 1, p.y / kHeight * 2 - 1};
  const auto at = [&](float z) {
    const Vector4 q = toBox * Vector4(ndc, z, 1);
    return Vector3(q) / q.w;
  };
  const Vector3 from = at(-1), to = at(1 - 2e-4f);
  float t0 = 0, t1 = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float d = to[axis] - from[axis];
    if (std::abs(d) < 1e-9f) {
      if (std::abs(from[axis]) > 0.5f) return false;
      continue;
    }
    float a = (-0.5f - from[axis]) / d, b = (0.5f - from[axis]) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

struct Case {
  std::string name;
  std::vector<Box> boxes;
  int leastHidden, mostHidden;  // cells
};

TEST(SkyGridTest, HidesOnlyCellsWhollyBehindSolidBoxes) {
  // A camera 3 above the ground looking down the +z axis a little, as a runner's does.
  const Vector3 eye{0, 3, -4};
  const Matrix4x4 viewProjection =
      glm::perspective(glm::radians(60.0f), static_cast<float>(kWidth) / kHeight, kNear, kFar) *
      glm::lookAt(eye, eye + Vector3(0, -0.35f, 1), Vector3(0, 1, 0));
  const std::vector<Case> cases = {
      {"nothing", {}, 0, 0},
      {"a wall filling the view", {{{0, 0, 20}, {400, 400, 1}}}, SkyGrid::kCells, SkyGrid::kCells},
      // From under the camera to far ahead: it crosses the near plane.
      {"a road", {{{0, -0.5f, 60}, {8, 1, 140}}}, 200, 300},
      {"a road and turned buildings beside it",
       {{{0, -0.5f, 60}, {8, 1, 140}}, {{-9, 5, 30}, {6, 12, 8}, 20}, {{9, 5, 25}, {6, 12, 8}, -15}},
       260, 340},
      {"a wall behind the camera", {{{0, 0, -30}, {400, 400, 1}}}, 0, 0},
      {"a wall past the far plane", {{{0, 0, kFar + 50}, {4000, 4000, 1}}}, 0, 0},
      {"a box too small to hide a cell", {{{0, 1, 15}, {0.05f, 0.05f, 0.05f}}}, 0, 0},
      // Cut by the far plane, only its near part hides the sky.
      {"a ground reaching past the far plane", {{{0, -0.5f, 150}, {2000, 1, 300}}}, 200, 300},
  };
  SkyGrid grid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.Begin(viewProjection, kWidth, kHeight);
    for (const Box& box : c.boxes)
      grid.AddSolidBox(box.Model(), Vector3(0), Vector3(0.5f));
    const float cw = static_cast<float>(kWidth) / SkyGrid::kColumns;
    const float ch = static_cast<float>(kHeight) / SkyGrid::kRows;
    int hidden = 0;
    for (int row = 0; row < SkyGrid::kRows; ++row)
      for (int column = 0; column < SkyGrid::kColumns; ++column) {
        if (!grid.Hidden(column, row)) continue;
        ++hidden;
        // The outermost pixel centres of the cell, and its middle: some box covers each.
        const float x0 = column * cw + 0.5f, x1 = (column + 1) * cw - 0.5f;
        const float y0 = row * ch + 0.5f, y1 = (row + 1) * ch - 0.5f;
        for (const Vector2 p : {Vector2(x0, y0), Vector2(x1, y0), Vector2(x1, y1),
                                Vector2(x0, y1), Vector2((x0 + x1) / 2, (y0 + y1) / 2)}) {
          bool behind = false;
          for (const Box& box : c.boxes)
            behind = behind || RayMeets(viewProjection, box.Model(), p);
          EXPECT_TRUE(behind) << "cell " << column << ", " << row << " at " << p.x << ", " << p.y;
        }
      }
    EXPECT_GE(hidden, c.leastHidden);
    EXPECT_LE(hidden, c.mostHidden);
    std::vector<std::uint16_t> vertices;
    grid.VisibleVertices(vertices);
    ASSERT_EQ(vertices.size(), 6u * static_cast<std::size_t>(SkyGrid::kCells - hidden));
    // Each cell left to draw keeps its six vertex numbers, in order.
    for (std::size_t i = 0; i < vertices.size(); ++i)
      EXPECT_EQ(vertices[i] % 6, i % 6);
  }
}

}  // namespace
