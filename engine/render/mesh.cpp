#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

namespace Engine {
namespace {

std::atomic<std::uint64_t> g_nextMeshId{1};

constexpr float kPi = std::numbers::pi_v<float>;

// Builds meshes. Triangles and quads are given with cross(b - a, c - a) along the
// outward normal and stored the other way round (see Mesh::Indices).
class Builder {
 public:
  std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    vertices.push_back({p, glm::normalize(n), uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, c, b});
  }
  // A surface of revolution about y: rings of (radius, y, normal) from bottom to top.
  struct Ring {
    float radius, y;
    Vector2 normal;  // (outward, up)
    float v;
  };
  void Lathe(const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Ring& r : rings) {
      for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float a = u * 2 * kPi;
        const float cx = std::sin(a), cz = std::cos(a);
        Vertex({cx * r.radius, r.y, cz * r.radius}, {cx * r.normal.x, r.normal.y, cz * r.normal.x},
               {u, r.v});
      }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    // A ring of no radius is a pole: the band next to it is a fan of triangles, one per
    // segment (the quad's other half would have no area, yet cost a triangle to draw).
    const auto pole = [&](std::size_t ring) { return std::abs(rings[ring].radius) < 1e-6f; };
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = base + i * stride + s, b = a + 1;
        const std::uint32_t d = a + stride, c = d + 1;
        // Rising angle turns from +z towards +x: seen from outside, b is right of a
        // and d above it.
        if (!pole(i)) Triangle(a, b, c);
        if (!pole(i + 1)) Triangle(a, c, d);
      }
    }
  }
  void Disc(float y, float radius, int segments, bool up) {
    const std::uint32_t centre = Vertex({0, y, 0}, {0, up ? 1.0f : -1.0f, 0}, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
      Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, {0, up ? 1.0f : -1.0f, 0},
             {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // Seen from above, rising angle runs counter-clockwise (from +z towards +x).
      if (up) {
        Triangle(centre, first + s, first + s + 1);
      } else {
        Triangle(centre, first + s + 1, first + s);
      }
    }
  }
  std::shared_ptr<Mesh> Build() {
    return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
  }
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

std::vector<Builder::Ring> Hemisphere(float radius, float yCentre, bool top, int steps, float v0,
                                      float v1) {
  std::vector<Builder::Ring> rings;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    // From the pole up to the equator (bottom) or from the equator up to the pole (top).
    const float angle = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;
    rings.push_back({radius * std::cos(angle),
                     yCentre + radius * std::sin(angle),
                     {std::cos(angle), std::sin(angle)},
                     v0 + (v1 - v0) * t});
  }
  return rings;
}

// Round shapes: `segments` round the axis, `steps` rings per quarter turn of a cap.
std::shared_ptr<Mesh> MakeSphere(int segments, int steps) {
  Builder b;
  auto rings = Hemisphere(0.5f, 0, false, steps, 0, 0.5f);
  auto upper = Hemisphere(0.5f, 0, true, steps, 0.5f, 1);
  rings.insert(rings.end(), upper.begin() + 1, upper.end());
  b.Lathe(rings, segments);
  return b.Build();
}

std::shared_ptr<Mesh> MakeCapsule(int segments, int steps) {
  Builder b;
  auto rings = Hemisphere(0.5f, -0.5f, false, steps, 0, 0.25f);
  auto upper = Hemisphere(0.5f, 0.5f, true, steps, 0.75f, 1);
  rings.insert(rings.end(), upper.begin(), upper.end());
  b.Lathe(rings, segments);
  return b.Build();
}

std::shared_ptr<Mesh> MakeCylinder(int segments) {
  Builder b;
  b.Lathe({{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, segments);
  b.Disc(1, 0.5f, segments, true);
  b.Disc(-1, 0.5f, segments, false);
  return b.Build();
}

// Round shapes come in four levels of detail, each serving while its outline stays
// within about 0.8 pixels of the true curve: 24 or 32 segments round the axis, then 12
// below a radius of 23 pixels on the screen, 8 below 10.4 and 6 below 5.9. The software
// renderer shades every block of 4 x 4 pixels a triangle touches, so needless slivers
// cost it many times their own few pixels.
std::shared_ptr<const Mesh> WithLowDetail(std::array<std::shared_ptr<Mesh>, 4> levels,
                                          Vector3 curve) {
  constexpr std::array<float, 3> kBelow{23.1f, 10.4f, 5.9f};
  for (std::size_t i = levels.size() - 1; i > 0; --i) {
    levels[i]->SetCurveExtents(curve);
    levels[i - 1]->SetLowDetail(std::move(levels[i]), kBelow[i - 1]);
  }
  levels[0]->SetCurveExtents(curve);
  return std::move(levels[0]);
}

std::shared_ptr<Mesh> MakeCube() {
  Builder b;
  // Each face: its normal and two in-plane axes u, v with cross(u, v) = normal.
  const std::array<std::array<Vector3, 3>, 6> faces{{
      {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
      {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
      {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
      {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
  }};
  for (const auto& [n, u, v] : faces) {
    const Vector3 c = n * 0.5f;
    const std::uint32_t a = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
    const std::uint32_t bb = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
    const std::uint32_t cc = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
    const std::uint32_t d = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
    b.Quad(a, bb, cc, d);
  }
  std::shared_ptr<Mesh> cube = b.Build();
  cube->SetFillsBounds(true);
  return cube;
}

std::shared_ptr<Mesh> MakeFlat(float size, bool plane) {
  Builder b;
  const float h = size / 2;
  if (plane) {
    // In x and z, facing +y: u = x, v = -z so that cross(u, v) = +y.
    const std::uint32_t a = b.Vertex({-h, 0, h}, {0, 1, 0}, {0, 1});
    const std::uint32_t c1 = b.Vertex({h, 0, h}, {0, 1, 0}, {1, 1});
    const std::uint32_t c2 = b.Vertex({h, 0, -h}, {0, 1, 0}, {1, 0});
    const std::uint32_t d = b.Vertex({-h, 0, -h}, {0, 1, 0}, {0, 0});
    b.Quad(a, c1, c2, d);
  } else {
    // In x and y, facing -z: u = -x, v = y gives cross(u, v) = -z; texture u runs with +x.
    const std::uint32_t a = b.Vertex({h, -h, 0}, {0, 0, -1}, {1, 0});
    const std::uint32_t c1 = b.Vertex({-h, -h, 0}, {0, 0, -1}, {0, 0});
    const std::uint32_t c2 = b.Vertex({-h, h, 0}, {0, 0, -1}, {0, 1});
    const std::uint32_t d = b.Vertex({h, h, 0}, {0, 0, -1}, {1, 1});
    b.Quad(a, c1, c2, d);
  }
  return b.Build();
}

}  // namespace

Mesh::Mesh() : _id(g_nextMeshId++) {}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : _vertices(std::move(vertices)), _indices(std::move(indices)), _id(g_nextMeshId++) {
  if (_vertices.empty()) return;
  Vector3 lo = _vertices[0].position, hi = lo;
  for (const MeshVertex& v : _vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  _boundsCenter = (lo + hi) * 0.5f;
  _boundsExtents = (hi - lo) * 0.5f;
  _curveExtents = _boundsExtents;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  static const std::array<std::shared_ptr<const Mesh>, 6> meshes{
      // A capsule's detail follows its caps; a cylinder's only its girth.
      WithLowDetail({MakeSphere(24, 8), MakeSphere(12, 4), MakeSphere(8, 3), MakeSphere(6, 2)},
                    {0.5f, 0.5f, 0.5f}),
      WithLowDetail({MakeCapsule(24, 6), MakeCapsule(12, 3), MakeCapsule(8, 2), MakeCapsule(6, 1)},
                    {0.5f, 0.5f, 0.5f}),
      WithLowDetail({MakeCylinder(32), MakeCylinder(12), MakeCylinder(8), MakeCylinder(6)},
                    {0.5f, 0, 0.5f}),
      MakeCube(),
      MakeFlat(10, true),
      MakeFlat(1, false)};
  const auto index = static_cast<std::size_t>(type);
  return index < meshes.size() ? meshes[index] : nullptr;
}

std::optional<PrimitiveType> Mesh::PrimitiveFromName(std::string_view name) {
  if (name == "Box") return PrimitiveType::Cube;
  return EnumFromName<PrimitiveType>(name);
}

namespace {

// A corner of a cut piece: the mesh's vertex `a` (a == b), or where the edge from `a` to
// `b` crosses the line of u = `u`.
struct CutCorner {
  std::uint32_t a, b;
  float u;
};

// One side of a cut. Its pieces share the corners they meet at.
class CutSide {
 public:
  explicit CutSide(const Mesh& mesh) : _mesh(mesh) {}
  void Piece(const std::vector<CutCorner>& corners) {
    for (std::size_t j = 1; j + 1 < corners.size(); ++j) {
      const std::uint32_t a = Corner(corners[0]), b = Corner(corners[j]),
                          c = Corner(corners[j + 1]);
      const Vector3 pa = _vertices[a].position;
      if (glm::length(glm::cross(_vertices[b].position - pa, _vertices[c].position - pa)) == 0)
        continue;
      _indices.insert(_indices.end(), {a, b, c});
    }
  }
  std::shared_ptr<const Mesh> Build() {
    if (_indices.empty()) return nullptr;
    return std::make_shared<Mesh>(std::move(_vertices), std::move(_indices));
  }

 private:
  std::uint32_t Corner(const CutCorner& corner) {
    // The same edge gives the same key (and the same corner) from either triangle.
    const auto key = std::make_tuple(std::min(corner.a, corner.b), std::max(corner.a, corner.b),
                                     corner.a == corner.b ? 0.0f : corner.u);
    const auto [it, made] = _made.try_emplace(key, static_cast<std::uint32_t>(_vertices.size()));
    if (made) _vertices.push_back(Make(corner));
    return it->second;
  }
  MeshVertex Make(const CutCorner& corner) const {
    const auto& v = _mesh.Vertices();
    if (corner.a == corner.b) return v[corner.a];
    // From the end of lower u, whichever way the triangle runs along the edge.
    const MeshVertex& from = v[corner.a].uv.x < v[corner.b].uv.x ? v[corner.a] : v[corner.b];
    const MeshVertex& to = &from == &v[corner.a] ? v[corner.b] : v[corner.a];
    const float t = (corner.u - from.uv.x) / (to.uv.x - from.uv.x);
    const Vector3 normal = from.normal + (to.normal - from.normal) * t;
    return {from.position + (to.position - from.position) * t,
            glm::length(normal) > 0 ? glm::normalize(normal) : from.normal,
            {corner.u, from.uv.y + (to.uv.y - from.uv.y) * t}};
  }

  const Mesh& _mesh;
  std::vector<MeshVertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::map<std::tuple<std::uint32_t, std::uint32_t, float>, std::uint32_t> _made;
};

}  // namespace

MeshCut CutAcrossU(const Mesh& mesh, std::span<const USpan> spans) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const auto& v = mesh.Vertices();
  const auto& indices = mesh.Indices();
  CutSide inside(mesh), outside(mesh);
  std::vector<float> lines;
  std::vector<CutCorner> corners;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::array<std::uint32_t, 3> t{indices[i], indices[i + 1], indices[i + 2]};
    const float lo = std::min({v[t[0]].uv.x, v[t[1]].uv.x, v[t[2]].uv.x});
    const float hi = std::max({v[t[0]].uv.x, v[t[1]].uv.x, v[t[2]].uv.x});
    lines.clear();
    for (const USpan& s : spans)
      for (const float end : {s.from, s.to})
        if (end > lo && end < hi) lines.push_back(end);
    // The triangle between each two neighbouring lines: its corners in the triangle's
    // own order, then cut into a fan.
    for (std::size_t k = 0; k <= lines.size(); ++k) {
      const float from = k == 0 ? -kInfinity : lines[k - 1];
      const float to = k == lines.size() ? kInfinity : lines[k];
      const float middle = (std::max(from, lo) + std::min(to, hi)) * 0.5f;
      const bool within = std::any_of(spans.begin(), spans.end(), [middle](const USpan& s) {
        return s.from <= middle && middle <= s.to;
      });
      corners.clear();
      for (std::size_t e = 0; e < 3; ++e) {
        const std::uint32_t p = t[e], q = t[(e + 1) % 3];
        const float pu = v[p].uv.x, qu = v[q].uv.x;
        if (pu >= from && pu <= to) corners.push_back({p, p, pu});
        const float first = pu < qu ? from : to, second = pu < qu ? to : from;
        for (const float line : {first, second})
          if (line > std::min(pu, qu) && line < std::max(pu, qu)) corners.push_back({p, q, line});
      }
      if (corners.size() >= 3) (within ? inside : outside).Piece(corners);
    }
  }
  return {inside.Build(), outside.Build()};
}

}  // namespace Engine
