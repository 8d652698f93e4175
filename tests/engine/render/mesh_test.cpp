// Built-in primitive meshes: sizes, normals and winding, at every level of detail.

#include "engine/render/mesh.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Engine::Mesh;
using Engine::PrimitiveType;
using Engine::Vector3;

TEST(MeshTest, PrimitivesHaveTheirSizesOutwardNormalsAndScreenWinding) {
  struct Case {
    PrimitiveType type;
    Vector3 extents;
  } cases[] = {
      {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}}, {PrimitiveType::Capsule, {0.5f, 1, 0.5f}},
      {PrimitiveType::Cylinder, {0.5f, 1, 0.5f}},  {PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},
      {PrimitiveType::Plane, {5, 0, 5}},           {PrimitiveType::Quad, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Engine::EnumName(c.type));
    const auto mesh = Mesh::Primitive(c.type);
    ASSERT_NE(mesh, nullptr);
    EXPECT_LT(glm::length(mesh->BoundsExtents() - c.extents), 1e-4f);
    EXPECT_LT(glm::length(mesh->BoundsCenter()), 1e-4f);
    // Only the box is its whole bounds (others would hide sky they do not cover).
    EXPECT_EQ(mesh->FillsBounds(), c.type == PrimitiveType::Cube);
    // Every level of detail, down to the coarsest.
    for (std::shared_ptr<const Mesh> level = mesh; level; level = level->LowDetail()) {
      SCOPED_TRACE(level->Vertices().size());
      const auto& v = level->Vertices();
      const auto& idx = level->Indices();
      ASSERT_EQ(idx.size() % 3, 0u);
      int faces = 0;
      for (std::size_t i = 0; i < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position,
                      d = v[idx[i + 2]].position;
        const Vector3 cross = glm::cross(b - a, d - a);
        // None without area (at a pole): it would cost a triangle to draw and show nothing.
        ASSERT_GT(glm::length(cross), 1e-7f) << "triangle " << i / 3;
        const Vector3 normal = v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal;
        // Against the normal: counter-clockwise on the left-handed screen.
        ASSERT_LT(glm::dot(cross, normal), 0) << "triangle " << i / 3;
        // Normals point away from the centre (flat shapes: towards their facing side).
        if (c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad) {
          ASSERT_GT(glm::dot(normal, a + b + d), 0) << "triangle " << i / 3;
        }
        ++faces;
      }
      EXPECT_GT(faces, 0);
    }
  }
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->Vertices()[0].normal, Vector3(0, 0, -1));
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->Vertices()[0].normal, Vector3(0, 1, 0));
  EXPECT_EQ(Mesh::PrimitiveFromName("Box"), PrimitiveType::Cube);
  EXPECT_EQ(Mesh::PrimitiveFromName("Teapot"), std::nullopt);
}

}  // namespace

namespace {

using Engine::USpan;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Area(const Mesh& mesh) {
  float area = 0;
  const auto& v = mesh.Vertices();
  const auto& idx = mesh.Indices();
  for (std::size_t i = 0; i < idx.size(); i += 3)
    area += glm::length(glm::cross(v[idx[i + 1]].position - v[idx[i]].position,
                                   v[idx[i + 2]].position - v[idx[i]].position)) /
            2;
  return area;
}

// Two triangles of uneven corners, u across and v along, facing +y: the corners made on
// their shared edge are rounded differently when worked out from either end.
const std::array<Engine::MeshVertex, 4> kSlab{{{{0.1f, 0, 0.3f}, {0, 1, 0}, {0.05f, 0.1f}},
                                               {{1.7f, 0, 0.2f}, {0, 1, 0}, {0.93f, 0}},
                                               {{1.9f, 0, 1.3f}, {0, 1, 0}, {0.97f, 0.9f}},
                                               {{0.2f, 0, 1.1f}, {0, 1, 0}, {0.02f, 1}}}};

bool OnSlabOutline(Vector3 a, Vector3 b) {
  for (std::size_t i = 0; i < kSlab.size(); ++i) {
    const Vector3 p = kSlab[i].position, q = kSlab[(i + 1) % kSlab.size()].position;
    const auto on = [&](Vector3 x) {
      return glm::length(glm::cross(q - p, x - p)) < 1e-5f * glm::length(q - p);
    };
    if (on(a) && on(b)) return true;
  }
  return false;
}

// Cut pieces cover the mesh, each on its side of the spans' ends, winding as before, and
// meet without cracks: every edge inside the surface is shared by two pieces, run in
// opposite directions (a corner made twice would leave a seam of missed pixels).
TEST(MeshTest, CutAcrossUKeepsTheSurfaceWholeAndSortsItsPiecesBySpan) {
  using Key = std::array<float, 6>;
  const auto key = [](Vector3 a, Vector3 b) { return Key{a.x, a.y, a.z, b.x, b.y, b.z}; };
  const struct Case {
    const char* name;
    std::optional<PrimitiveType> type;  // none: two uneven triangles
    std::vector<USpan> spans;
    // Where an edge may stand alone: the outline of an open mesh, or a seam between two
    // faces whose u runs across each other's (cut on one side only). Null: not checked (a
    // sphere's seam and poles are not closed to the bit before the cut either).
    bool (*onOutline)(Vector3 a, Vector3 b);
  } cases[] = {
      // The top's u runs along x, as the ends' do (their stripes meet); the sides' along z.
      {"a box across the stripes of a road",
       PrimitiveType::Cube,
       {{22 / 256.0f, 78 / 256.0f}, {90 / 256.0f, 166 / 256.0f}, {178 / 256.0f, 234 / 256.0f}},
       [](Vector3 a, Vector3 b) {
         return std::abs(a.x) == 0.5f && std::abs(a.y) == 0.5f && a.x == b.x && a.y == b.y;
       }},
      {"a plane, uneven spans, the first from the far left",
       PrimitiveType::Plane,
       {{-kInfinity, 0.1f}, {0.3f, 0.37f}, {0.61f, 0.9f}},
       [](Vector3 a, Vector3 b) {
         return (std::abs(a.x) == 5 && a.x == b.x) || (std::abs(a.z) == 5 && a.z == b.z);
       }},
      {"a sphere, one span", PrimitiveType::Sphere, {{0.2f, 0.7f}}, nullptr},
      {"two uneven triangles", std::nullopt, {{0.11f, 0.37f}, {0.52f, 0.61f}}, OnSlabOutline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mesh = c.type ? Mesh::Primitive(*c.type)
                             : std::make_shared<const Mesh>(
                                   std::vector<Engine::MeshVertex>(kSlab.begin(), kSlab.end()),
                                   std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    const Engine::MeshCut cut = Engine::CutAcrossU(*mesh, c.spans);
    ASSERT_TRUE(cut.inside && cut.outside);
    EXPECT_NEAR(Area(*cut.inside) + Area(*cut.outside), Area(*mesh), 1e-3f * Area(*mesh));
    std::map<Key, int> edges;  // +1 each way round
    for (const auto& [part, inside] :
         {std::pair{cut.inside, true}, std::pair{cut.outside, false}}) {
      const auto& v = part->Vertices();
      const auto& idx = part->Indices();
      for (std::size_t i = 0; i < idx.size(); i += 3) {
        const Engine::MeshVertex* t[3] = {&v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]]};
        const Vector3 cross =
            glm::cross(t[1]->position - t[0]->position, t[2]->position - t[0]->position);
        ASSERT_GT(glm::length(cross), 0) << "piece " << i / 3;
        ASSERT_LT(glm::dot(cross, t[0]->normal + t[1]->normal + t[2]->normal), 0)
            << "piece " << i / 3;
        const float middle = (t[0]->uv.x + t[1]->uv.x + t[2]->uv.x) / 3;
        for (const Engine::MeshVertex* corner : t) {
          const float u = inside ? corner->uv.x : middle;
          const bool within = std::any_of(c.spans.begin(), c.spans.end(),
                                          [u](const USpan& s) { return s.from <= u && u <= s.to; });
          ASSERT_EQ(within, inside) << "piece " << i / 3 << " at u " << u;
        }
        for (int e = 0; e < 3; ++e) {
          ++edges[key(t[e]->position, t[(e + 1) % 3]->position)];
          --edges[key(t[(e + 1) % 3]->position, t[e]->position)];
        }
      }
    }
    for (const auto& [edge, balance] : edges) {
      if (balance == 0 || !c.onOutline) continue;
      const Vector3 a{edge[0], edge[1], edge[2]}, b{edge[3], edge[4], edge[5]};
      EXPECT_TRUE(c.onOutline(a, b)) << "an open edge from (" << a.x << ", " << a.y << ", " << a.z
                                     << ") to (" << b.x << ", " << b.y << ", " << b.z << ")";
    }
  }
  // No end inside the mesh's u: it stays whole, on its side.
  const auto box = Mesh::Primitive(PrimitiveType::Cube);
  const std::vector<USpan> beyond{{1.5f, 2}};
  const Engine::MeshCut none = Engine::CutAcrossU(*box, beyond);
  EXPECT_EQ(none.inside, nullptr);
  ASSERT_NE(none.outside, nullptr);
  EXPECT_EQ(none.outside->Indices().size(), box->Indices().size());
}

}  // namespace
