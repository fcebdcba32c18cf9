/*
 * Appends shapes to one shared vertex and index list, offsetting new indices by the vertex count
 * before the shape, so earlier triangles stay valid and shapes can be added in any order.
 */
#include "engine/navigation/NavMeshGeometry.hpp"

namespace engine {

void NavMeshGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshGeometry::AddBox(Vec3 center, Vec3 size, Quat rotation) {
  Vec3 h = size * 0.5f;
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    // Bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z, which is the corner numbering
    // the face table relies on.
    Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices.push_back(center + math::Rotate(rotation, corner));
  }
  // Corner bits: 1 = +x, 2 = +y, 4 = +z. Each face as two triangles.
  static const int kFaces[6][4] = {
      {0, 2, 3, 1},  // -z
      {4, 5, 7, 6},  // +z
      {0, 4, 6, 2},  // -x
      {1, 3, 7, 5},  // +x
      {0, 1, 5, 4},  // -y
      {2, 6, 7, 3},  // +y
  };
  // Splits the quad along its f[0]-f[2] diagonal, giving 6 x 2 = 12 triangles over 8 shared
  // vertices.
  for (const auto& f : kFaces) {
    indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
    indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
  }
}

Bounds NavMeshGeometry::ComputeBounds() const {
  Bounds b;
  if (vertices.empty()) return b;
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  b.SetMinMax(lo, hi);
  return b;
}

}  // namespace engine
