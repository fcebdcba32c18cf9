/*
 * Passes each query unchanged to the NavigationSystem of whichever world is current at the call,
 * and returns its answer as it is; nothing is stored here between calls.
 */
#include "engine/navigation/NavMesh.hpp"

#include "engine/core/World.hpp"
#include "engine/navigation/NavigationSystem.hpp"

namespace engine {

bool NavMesh::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  return World::Current().GetSystem<NavigationSystem>().SamplePosition(source, hit, maxDistance,
                                                                       areaMask);
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
  return World::Current().GetSystem<NavigationSystem>().CalculatePath(from, to, areaMask, path);
}

}  // namespace engine
