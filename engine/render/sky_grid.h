#pragma once
// The sky is drawn after the opaque surfaces, behind them, as a grid of cells over the
// whole target; a software rasteriser still tests the depth of every pixel it covers,
// also where a surface hides it. SkyGrid finds the cells that solid boxes drawn this
// frame (the road, buildings) hide whole, so only the others are drawn: the picture is
// the same pixel for pixel, the hidden part costs nothing.

#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/math/math_types.h"

namespace Engine {

class SkyGrid {
 public:
  static constexpr int kColumns = 8, kRows = 48;
  static constexpr int kCells = kColumns * kRows;

  // Starts a camera's frame: every cell shows, until boxes hide some.
  void Begin(const Matrix4x4& viewProjection, int width, int height);
  // A closed box drawn opaque this frame: the box of `centre` and `extents` (half its
  // size) placed by `model`. The part the view cuts off at its near and far planes
  // hides nothing.
  void AddSolidBox(const Matrix4x4& model, Vector3 centre, Vector3 extents);
  // The smallest size on the screen, in pixels, a box's picture must reach across to
  // hide a cell: smaller ones need not be added.
  float CellSpan() const;
  bool AnyHidden() const { return _hidden.any(); }
  bool Hidden(int column, int row) const {
    return _hidden.test(static_cast<std::size_t>(row * kColumns + column));
  }
  // Appends the vertex numbers of the cells left to draw, six a cell (two triangles),
  // as the sky's vertex stage reads them.
  void VisibleVertices(std::vector<std::uint16_t>& out) const;

 private:
  Matrix4x4 _viewProjection{1.0f};
  float _width = 0, _height = 0;
  std::bitset<kCells> _hidden;
  std::vector<Vector2> _points, _hull;  // reused by every box
};

}  // namespace Engine
