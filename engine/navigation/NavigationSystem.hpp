#pragma once
// The world's navigation: the meshes in use, the agents that walk them and
// the obstacles that carve them. Agents move in step 7 of the frame.
//
// The system references meshes; their owners (surfaces) add them when they
// are built or enabled and remove them before they go. Queries look in every
// mesh and answer from the best one. Carving is brought up to date before
// every query and before the agents move, so a path asked for right after
// an obstacle changed already goes around it.
#include <cstdint>
#include <vector>

#include "engine/core/WorldSystem.hpp"
#include "engine/navigation/NavMeshAreas.hpp"
#include "engine/navigation/NavMeshHit.hpp"
#include "engine/navigation/NavMeshPath.hpp"

namespace engine {

class NavMeshAgent;
class NavMeshData;
class NavMeshObstacle;

class NavigationSystem : public WorldSystem {
 public:
  explicit NavigationSystem(World& world) : WorldSystem(world) {}
  ~NavigationSystem() override;

  // ---- meshes
  // Adding a mesh twice has no effect. Carving obstacles are added to it.
  void AddMesh(NavMeshData& mesh);
  // Agents on it leave it; obstacles forget it.
  void RemoveMesh(NavMeshData& mesh);
  const std::vector<NavMeshData*>& Meshes() const { return meshes_; }
  // Advances when meshes are added or removed.
  uint64_t MeshSetVersion() const { return meshSetVersion_; }

  // ---- queries over every mesh
  // The nearest mesh point within `maxDistance` (straight-line, in 3-D).
  bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance,
                      int areaMask = NavMeshAreas::AllAreas);
  // True when a complete or partial path was found. A complete path from
  // any mesh wins over a partial one.
  bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
  // The mesh nearest to `position` within the mesh's query box, and the
  // point found on it; nullptr when none is near.
  NavMeshData* FindMeshAt(Vec3 position, int areaMask, Vec3* nearest);

  // Applies obstacle changes (carving switched, enabled, moved) to every mesh.
  void UpdateCarving();

  // ---- registration, by the components themselves
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Register(NavMeshObstacle& obstacle);
  void Unregister(NavMeshObstacle& obstacle);

  void AgentsStep() override;

 private:
  void AddObstacleTo(NavMeshObstacle& obstacle, NavMeshData& mesh);
  void RemoveObstacleEverywhere(NavMeshObstacle& obstacle);

  std::vector<NavMeshData*> meshes_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  uint64_t meshSetVersion_ = 0;
};

}  // namespace engine
