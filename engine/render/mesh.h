#pragma once
// Triangle meshes with normals and texture coordinates, and the built-in primitives.
// Primitive sizes: sphere of diameter 1; capsule and cylinder 2 high and 1 across,
// along y; box 1 on each side; plane 10 x 10 in x and z facing +y; quad 1 x 1 in x
// and y facing -z (towards an unturned camera behind it).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/math_types.h"

namespace Engine {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

class Mesh {
 public:
  // The shared built-in mesh of a primitive.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  // By name: "Sphere", "Capsule", "Cylinder", "Cube" (or "Box"), "Plane", "Quad".
  static std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);

  Mesh();
  Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

  // For each triangle (a, b, c), cross(b - a, c - a) points against the normals, so a
  // triangle facing the camera runs counter-clockwise on the screen (the left-handed
  // view mirrors the right-handed rule).
  const std::vector<MeshVertex>& Vertices() const { return _vertices; }
  const std::vector<std::uint32_t>& Indices() const { return _indices; }
  // Half the size of the box around the vertices, and its centre.
  Vector3 BoundsCenter() const { return _boundsCenter; }
  Vector3 BoundsExtents() const { return _boundsExtents; }
  std::uint64_t Id() const { return _id; }
  // A coarser version for when the mesh covers few pixels, or null, and the radius on
  // the screen (in pixels, see CurveExtents) below which it serves instead of this one.
  const std::shared_ptr<const Mesh>& LowDetail() const { return _lowDetail; }
  float LowDetailBelow() const { return _lowDetailBelow; }
  void SetLowDetail(std::shared_ptr<const Mesh> mesh, float belowPixels) {
    _lowDetail = std::move(mesh);
    _lowDetailBelow = belowPixels;
  }
  // How far its curve reaches from the centre along each axis (0 along an axis it runs
  // straight), the bounds' extents unless set: scaled as the mesh is drawn, the largest
  // of them is the radius its detail is chosen by. A tall thin pole is as round as its
  // girth, not its height.
  Vector3 CurveExtents() const { return _curveExtents; }
  void SetCurveExtents(Vector3 extents) { _curveExtents = extents; }
  // Whether the mesh is the closed box of its bounds (the box primitive): drawn opaque,
  // it hides all behind the picture of that box.
  bool FillsBounds() const { return _fillsBounds; }
  void SetFillsBounds(bool fills) { _fillsBounds = fills; }

 private:
  std::vector<MeshVertex> _vertices;
  std::vector<std::uint32_t> _indices;
  Vector3 _boundsCenter{0, 0, 0}, _boundsExtents{0, 0, 0};
  std::uint64_t _id;
  std::shared_ptr<const Mesh> _lowDetail;
  float _lowDetailBelow = 0;
  Vector3 _curveExtents{0, 0, 0};
  bool _fillsBounds = false;
};

// A stretch of the texture coordinate u, from `from` to `to` (either may be infinite).
struct USpan {
  float from, to;
  bool operator==(const USpan&) const = default;
};

// A mesh cut where its texture coordinate u crosses the ends of some spans: the pieces
// whose u lies inside a span, and the rest (either null when empty).
struct MeshCut {
  std::shared_ptr<const Mesh> inside, outside;
};

// Cuts `mesh` at the ends of `spans` (ascending, apart). Every piece keeps its triangle's
// winding; a corner made on an edge is worked out from the edge's ends in the same order
// whichever triangle cuts it, so the pieces meet without cracks.
MeshCut CutAcrossU(const Mesh& mesh, std::span<const USpan> spans);

}  // namespace Engine

#include "engine/core/enum_names.h"
ENGINE_ENUM_NAMES(Engine::PrimitiveType, "Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad");
