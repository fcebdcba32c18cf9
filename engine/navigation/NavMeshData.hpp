#pragma once
// One built navigation mesh: its tiles, the tile cache that rebuilds them
// when obstacles carve, and the query object that searches it.
//
// Built once from world-space triangles (Build); afterwards only carving
// obstacles change it. Polygons live in square tiles of the settings'
// tileSize cells; tiles are built in parallel, and an obstacle rebuilds just
// the tiles it touches (at most 8 per obstacle).
//
// Not thread-safe: queries share one search state. The navigation system
// owns the meshes of a world's surfaces and routes queries to them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Bounds.hpp"
#include "engine/navigation/NavMeshBuildSettings.hpp"
#include "engine/navigation/NavMeshGeometry.hpp"
#include "engine/navigation/NavMeshHit.hpp"
#include "engine/navigation/NavMeshPath.hpp"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavMeshData {
 public:
  // Builds the mesh of `geometry`. A mesh with nothing walkable has no tiles
  // and answers every query with false. Raises InvalidOperation when the
  // settings cannot describe a mesh (a tile too large, a world too big for
  // the polygon references) or the build fails.
  static std::unique_ptr<NavMeshData> Build(const NavMeshGeometry& geometry,
                                            const NavMeshBuildSettings& settings);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  const NavMeshBuildSettings& settings() const;
  // The box the tiles cover (the geometry's bounds).
  const Bounds& bounds() const;
  int TileCount() const;     // tiles that hold polygons
  int PolygonCount() const;

  // ---- queries (same meaning as on NavMesh)
  bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask);
  bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
  // The half-size of the box searched for the mesh under a path's ends and
  // under an agent: half a maze cell across, an agent's height up and down.
  Vec3 QueryExtents() const;

  // ---- carving
  // An oriented box turned by `yawDegrees` about +y, grown sideways by the
  // agent radius as the walls are. Returns 0 when the mesh
  // already holds settings().maxObstacles obstacles. Takes effect at the
  // next UpdateObstacles.
  uint32_t AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yawDegrees);
  void RemoveObstacle(uint32_t id);
  bool HasPendingObstacleChanges() const;
  // Rebuilds every tile touched by obstacles added or removed since the last
  // call. Returns true when tiles were rebuilt.
  bool UpdateObstacles();
  // Advances whenever tiles are rebuilt: polygon references taken before
  // (an agent's corridor) must be renewed.
  uint64_t Revision() const;

  // ---- the Detour objects behind the mesh, for agents
  dtNavMesh* DetourMesh();
  dtNavMeshQuery* DetourQuery();

 private:
  NavMeshData();
  void FlushIfFull();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
