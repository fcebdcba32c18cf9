#pragma once
// The answer of a nearest-point query on the navigation mesh.
#include "engine/math/Math.hpp"

namespace engine {

struct NavMeshHit {
  Vec3 position{0, 0, 0};  // the point found on the mesh
  Vec3 normal{0, 1, 0};    // up: the mesh is walked on from above
  float distance = 0;      // straight-line distance from the query point
  int mask = 0;            // area bit of the polygon found
  bool hit = false;
};

}  // namespace engine
