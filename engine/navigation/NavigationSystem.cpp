/*
 * Keeps unowned pointers to meshes, agents and obstacles and combines the answers of several
 * meshes into one. Obstacle changes are detected by polling: UpdateCarving compares an obstacle
 * with the state it was last cut with, queues removals and additions on the meshes, then lets them
 * rebuild. Sampling, path queries and the agent step start with that call, so they work on current
 * tiles. Components must unregister, and meshes be removed, before they are destroyed.
 */
#include "engine/navigation/NavigationSystem.hpp"

#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshData.hpp"
#include "engine/navigation/NavMeshObstacle.hpp"

namespace engine {

NavigationSystem::~NavigationSystem() = default;

// ------------------------------------------------------------------ meshes

void NavigationSystem::AddMesh(NavMeshData& mesh) {
  if (std::find(meshes_.begin(), meshes_.end(), &mesh) != meshes_.end()) return;
  meshes_.push_back(&mesh);
  ++meshSetVersion_;
  // Obstacles not yet applied are left to UpdateCarving, which cuts them into the whole mesh list,
  // this one included; adding them here too would cut them twice.
  for (NavMeshObstacle* o : obstacles_) {
    if (o->applied_) AddObstacleTo(*o, mesh);
  }
}

void NavigationSystem::RemoveMesh(NavMeshData& mesh) {
  auto it = std::find(meshes_.begin(), meshes_.end(), &mesh);
  if (it == meshes_.end()) return;
  meshes_.erase(it);
  ++meshSetVersion_;
  // Agents and carve records hold pointers to the mesh, so both are cleared before its owner frees
  // it.
  for (NavMeshAgent* a : agents_) {
    if (a->mesh_ == &mesh) a->Detach();
  }
  for (NavMeshObstacle* o : obstacles_) {
    auto& c = o->carves_;
    c.erase(std::remove_if(c.begin(), c.end(), [&](const auto& k) { return k.mesh == &mesh; }),
            c.end());
  }
}

// ------------------------------------------------------------------ queries

bool NavigationSystem::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance,
                                      int areaMask) {
  UpdateCarving();
  hit = NavMeshHit{};
  bool found = false;
  for (NavMeshData* mesh : meshes_) {
    NavMeshHit h;
    // The strict comparison keeps the earlier mesh on equal distances.
    if (mesh->SamplePosition(source, h, maxDistance, areaMask) && (!found || h.distance < hit.distance)) {
      hit = h;
      found = true;
    }
  }
  return found;
}

bool NavigationSystem::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
  UpdateCarving();
  path.ClearCorners();
  NavMeshPath candidate;
  for (NavMeshData* mesh : meshes_) {
    if (!mesh->CalculatePath(from, to, areaMask, candidate)) continue;
    if (candidate.status == NavMeshPathStatus::PathComplete) {
      path = std::move(candidate);
      return true;
    }
    // Keeps the first partial path found; later partial ones are not compared with it, but the
    // search goes on because a later mesh may still give a complete one.
    if (path.status == NavMeshPathStatus::PathInvalid) path = candidate;
  }
  return path.status != NavMeshPathStatus::PathInvalid;
}

// Does not update carving itself; AgentsStep has done so before agents move. `nearest` is left
// untouched when nullptr is returned.
NavMeshData* NavigationSystem::FindMeshAt(Vec3 position, int areaMask, Vec3* nearest) {
  NavMeshData* best = nullptr;
  float bestDistance = 0;
  dtQueryFilter filter;
  // Detour's filter flags are 16 bits wide, so just the low 16 area bits take part.
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  for (NavMeshData* mesh : meshes_) {
    const Vec3 ext = mesh->QueryExtents();
    dtPolyRef ref = 0;
    float p[3];
    // Detour can report success without finding a polygon, leaving ref at 0, so both are tested.
    if (dtStatusFailed(mesh->DetourQuery()->findNearestPoly(&position.x, &ext.x, &filter, &ref, p)) ||
        ref == 0)
      continue;
    const Vec3 point{p[0], p[1], p[2]};
    const float d = math::Distance(point, position);
    if (!best || d < bestDistance) {
      best = mesh;
      bestDistance = d;
      if (nearest) *nearest = point;
    }
  }
  return best;
}

// ------------------------------------------------------------------ carving

void NavigationSystem::AddObstacleTo(NavMeshObstacle& obstacle, NavMeshData& mesh) {
  const Vec3 c = obstacle.WorldCenter();
  const Vec3 h = obstacle.WorldHalfExtents();
  const Bounds& b = mesh.bounds();
  // Only meshes under the box seen from above; a turned box reaches out to
  // its diagonal.
  const float reach = std::max(h.x, h.z) * 1.4143f;
  const Vec3 lo = b.Min(), hi = b.Max();
  // Height is not tested. With half-extents 1 and 3 the reach is about 4.24, enough for any yaw,
  // since the true diagonal is about 3.16.
  if (c.x + reach < lo.x || c.x - reach > hi.x || c.z + reach < lo.z || c.z - reach > hi.z) return;
  const uint32_t id = mesh.AddBoxObstacle(c, h, obstacle.WorldYaw());
  if (id == 0) {
    Log::Warning("'" + obstacle.name() + "': the navigation mesh holds no more obstacles.");
    return;
  }
  obstacle.carves_.push_back({&mesh, id});
}

void NavigationSystem::RemoveObstacleEverywhere(NavMeshObstacle& obstacle) {
  // This queues the removals; the holes close when UpdateObstacles runs on the meshes.
  for (const auto& k : obstacle.carves_) k.mesh->RemoveObstacle(k.id);
  obstacle.carves_.clear();
  obstacle.applied_ = false;
}

void NavigationSystem::UpdateCarving() {
  for (NavMeshObstacle* o : obstacles_) {
    const bool wanted = o->carving;
    const uint64_t version = o->transform().Version();
    // `center` and `size` are plain fields that can change without touching the transform's
    // version, so they are compared separately.
    const bool moved = o->applied_ && (version != o->appliedVersion_ ||
                                       o->center != o->appliedCenter_ || o->size != o->appliedSize_);
    // A moved box is removed first, which clears applied_ and lets the next test cut it again at
    // its new place in the same pass.
    if (o->applied_ && (!wanted || moved)) RemoveObstacleEverywhere(*o);
    if (wanted && !o->applied_) {
      // Set even if no mesh lies under the box, so an idle obstacle is not tried again until it
      // moves, is resized or is switched.
      o->applied_ = true;
      o->appliedVersion_ = version;
      o->appliedCenter_ = o->center;
      o->appliedSize_ = o->size;
      for (NavMeshData* mesh : meshes_) AddObstacleTo(*o, *mesh);
    }
  }
  // Runs even when the loop changed nothing, because Unregister and AddMesh also queue changes.
  // Coming last, it lets a move's removal and addition be handled together.
  for (NavMeshData* mesh : meshes_) mesh->UpdateObstacles();
}

// ------------------------------------------------------------------ components

void NavigationSystem::Register(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavigationSystem::Register(NavMeshObstacle& obstacle) {
  if (std::find(obstacles_.begin(), obstacles_.end(), &obstacle) == obstacles_.end())
    obstacles_.push_back(&obstacle);
}

void NavigationSystem::Unregister(NavMeshObstacle& obstacle) {
  // Must happen while the carve records exist; once off the list, the obstacle is no longer
  // visited by UpdateCarving.
  RemoveObstacleEverywhere(obstacle);
  obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), &obstacle), obstacles_.end());
}

void NavigationSystem::AgentsStep() {
  UpdateCarving();
  const float dt = Time::DeltaTime();
  // A copy: an agent's move may enable or disable other agents.
  std::vector<NavMeshAgent*> agents = agents_;
  for (NavMeshAgent* a : agents) {
    // Skips agents unregistered by an earlier move in this loop, comparing the pointer without
    // dereferencing it. Agents registered meanwhile are not in the copy and first move in the next
    // step.
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) continue;
    world().Guard(*a, "NavMeshAgent move", [&] { a->Move(dt); });
  }
}

}  // namespace engine
