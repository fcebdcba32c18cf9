/*
 * Turns the obstacle's local box into the world-space centre, half-size and yaw used for carving,
 * and ties its registration to being enabled.
 */
#include "engine/navigation/NavMeshObstacle.hpp"

#include <cmath>

#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavigationSystem.hpp"

namespace engine {

Vec3 NavMeshObstacle::WorldCenter() const { return transform().TransformPoint(center); }

Vec3 NavMeshObstacle::WorldHalfExtents() const {
  // The absolute value keeps a mirrored (negative) scale from giving negative extents.
  return glm::abs(size * transform().LossyScale()) * 0.5f;
}

float NavMeshObstacle::WorldYaw() const {
  Vec3 f = transform().Forward();
  // A forward axis pointing straight up or down has no heading, so yaw falls back to 0. Otherwise
  // forward (1, 0, 0) gives 90.
  if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) return 0;
  return glm::degrees(std::atan2(f.x, f.z));
}

void NavMeshObstacle::OnEnable() { world().GetSystem<NavigationSystem>().Register(*this); }

void NavMeshObstacle::OnDisable() { world().GetSystem<NavigationSystem>().Unregister(*this); }

}  // namespace engine
