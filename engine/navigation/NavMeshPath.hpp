#pragma once
// A path over the navigation mesh as the turning points an agent walks
// through, the start and the end included.
#include <vector>

#include "engine/math/Math.hpp"

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  // reaches the target
  PathPartial,   // ends at the reachable point nearest the target
  PathInvalid,   // no path: an end is off the mesh, or nothing was asked
};

struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  // Sum of the straight segments between the corners.
  float Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += math::Distance(corners[i - 1], corners[i]);
    return total;
  }
};

}  // namespace engine
