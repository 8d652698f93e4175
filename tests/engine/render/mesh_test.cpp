// Built-in primitive meshes: sizes, normals and winding, at every level of detail.

#include "engine/render/mesh.h"

#include <gmock/gmock.h>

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
