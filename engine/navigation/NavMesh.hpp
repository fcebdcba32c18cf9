#pragma once
// Queries on the navigation meshes of the current world (World::Current()),
// for code that holds no reference to the navigation system.
#include "engine/navigation/NavMeshAreas.hpp"
#include "engine/navigation/NavMeshHit.hpp"
#include "engine/navigation/NavMeshPath.hpp"

namespace engine {

class NavMesh {
 public:
  static constexpr int AllAreas = NavMeshAreas::AllAreas;

  // Finds the mesh point nearest to `source` no farther than `maxDistance`
  // in a straight line. False, with `hit.hit` false, when there is none.
  static bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance,
                             int areaMask = AllAreas);
  // Fills `path` with the corners from `from` to `to`, both ends mapped onto
  // the mesh. True for a complete or partial path; on false the path is
  // cleared and invalid.
  static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
  static bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
    return CalculatePath(from, to, AllAreas, path);
  }
};

}  // namespace engine
