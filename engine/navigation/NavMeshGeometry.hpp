#pragma once
// The triangles a navigation mesh is built from, in world space: a vertex
// list and three indices per triangle. Surfaces fill it from their colliders;
// tests and tools can fill it by hand.
//
// Faces count from both sides: a triangle is walkable when it is flat
// enough, whichever way it is wound. Closed solids need nothing more, since
// the underside of a box is always covered by its own top.
#include <vector>

#include "engine/math/Bounds.hpp"
#include "engine/math/Math.hpp"

namespace engine {

struct NavMeshGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle, into `vertices`

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool Empty() const { return indices.empty(); }

  // Adds one triangle.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  // Adds the twelve triangles of a box of `size` centred on `center`, turned
  // by `rotation`.
  void AddBox(Vec3 center, Vec3 size, Quat rotation = Quat{1, 0, 0, 0});
  // The box around every vertex; zero-sized at the origin when empty.
  Bounds ComputeBounds() const;
};

}  // namespace engine
