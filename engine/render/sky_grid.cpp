#include "engine/render/sky_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

// How far inside a box's picture a cell must lie, in pixels: the box's edges land where
// the rasteriser puts them, a hair from where they are worked out here.
constexpr float kMargin = 1.5f;
// Fragments this close to the far plane take the far depth itself, where the sky still
// passes the depth test: the box hides nothing there.
constexpr float kFarShare = 1.0f - 1e-4f;

// Signed distances of a point in clip space from the near and the far plane (inside
// where not negative).
float Near(const Vector4& c) {
  return c.z + c.w;
}
float Far(const Vector4& c) {
  return kFarShare * c.w - c.z;
}

float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points` (sorted here), counter-clockwise, into `hull`.
void ConvexHull(std::vector<Vector2>& points, std::vector<Vector2>& hull) {
  std::sort(points.begin(), points.end(),
            [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  hull.assign(2 * points.size(), Vector2(0));
  std::size_t k = 0;
  for (const Vector2 p : points) {  // the lower chain
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
      --k;
    hull[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {  // the upper chain
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
      --k;
    hull[k++] = points[i];
  }
  hull.resize(k > 1 ? k - 1 : k);  // the last point is the first again
}

// Whether `p` lies inside the counter-clockwise convex polygon by `margin` at least.
bool Inside(const std::vector<Vector2>& polygon, Vector2 p, float margin) {
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    if (Cross(a, b, p) < margin * glm::length(b - a)) return false;
  }
  return true;
}

}  // namespace

void SkyGrid::Begin(const Matrix4x4& viewProjection, int width, int height) {
  _viewProjection = viewProjection;
  _width = static_cast<float>(width);
  _height = static_cast<float>(height);
  _hidden.reset();
}

float SkyGrid::CellSpan() const {
  return std::min(_width / kColumns, _height / kRows);
}

void SkyGrid::AddSolidBox(const Matrix4x4& model, Vector3 centre, Vector3 extents) {
  const Matrix4x4 toClip = _viewProjection * model;
  std::array<Vector4, 8> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vector3 side{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
    corners[i] = toClip * Vector4(centre + extents * side, 1.0f);
  }
  // The box cut by the near and far planes (parallel, so no edge of the cut box runs
  // along both): its corners between them, and where its edges cross one inside the
  // other.
  _points.clear();
  const auto add = [this](const Vector4& c) {
    if (c.w <= 1e-6f) return;
    _points.push_back({(c.x / c.w * 0.5f + 0.5f) * _width, (c.y / c.w * 0.5f + 0.5f) * _height});
  };
  for (const Vector4& c : corners)
    if (Near(c) >= 0 && Far(c) >= 0) add(c);
  for (std::size_t i = 0; i < corners.size(); ++i)
    for (std::size_t bit = 1; bit < corners.size(); bit <<= 1) {
      if (i & bit) continue;
      const Vector4 &a = corners[i], &b = corners[i | bit];
      for (const auto& [plane, other] : {std::pair{&Near, &Far}, std::pair{&Far, &Near}}) {
        const float da = plane(a), db = plane(b);
        if ((da < 0) == (db < 0)) continue;
        const Vector4 crossing = a + (b - a) * (da / (da - db));
        if (other(crossing) >= 0) add(crossing);
      }
    }
  if (_points.size() < 3) return;
  ConvexHull(_points, _hull);
  if (_hull.size() < 3) return;
  Vector2 lo = _hull[0], hi = lo;
  for (const Vector2 p : _hull) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float cellWidth = _width / kColumns, cellHeight = _height / kRows;
  const int c0 = std::max(0, static_cast<int>(std::floor(lo.x / cellWidth)));
  const int c1 = std::min(kColumns - 1, static_cast<int>(std::floor(hi.x / cellWidth)));
  const int r0 = std::max(0, static_cast<int>(std::floor(lo.y / cellHeight)));
  const int r1 = std::min(kRows - 1, static_cast<int>(std::floor(hi.y / cellHeight)));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const auto cell = static_cast<std::size_t>(r * kColumns + c);
      if (_hidden.test(cell)) continue;
      const float x0 = static_cast<float>(c) * cellWidth, x1 = x0 + cellWidth;
      const float y0 = static_cast<float>(r) * cellHeight, y1 = y0 + cellHeight;
      if (Inside(_hull, {x0, y0}, kMargin) && Inside(_hull, {x1, y0}, kMargin) &&
          Inside(_hull, {x1, y1}, kMargin) && Inside(_hull, {x0, y1}, kMargin))
        _hidden.set(cell);
    }
}

void SkyGrid::VisibleVertices(std::vector<std::uint16_t>& out) const {
  for (std::size_t cell = 0; cell < kCells; ++cell) {
    if (_hidden.test(cell)) continue;
    for (std::size_t corner = 0; corner < 6; ++corner)
      out.push_back(static_cast<std::uint16_t>(cell * 6 + corner));
  }
}

}  // namespace Engine
