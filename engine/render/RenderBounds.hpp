#pragma once
// Box maths shared by the renderers. Internal to the render module.
#include "engine/math/Bounds.hpp"
#include "engine/math/Math.hpp"

namespace engine {

// The axis-aligned box around `local` carried through `m`.
inline Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  Vec3 center = Vec3(m * Vec4(local.center, 1));
  Vec3 e = local.extents;
  Vec3 extents{0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    Vec3 column = Vec3(m[axis]);
    extents += glm::abs(column) * e[axis];
  }
  Bounds b;
  b.center = center;
  b.extents = extents;
  return b;
}

}  // namespace engine
