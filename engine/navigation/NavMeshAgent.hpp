#pragma once
// A component that walks its object over the navigation meshes: it finds a
// path to its destination at once, accelerates along the path's corners up
// to `speed`, brakes to stop `stoppingDistance` short of the end, and writes
// the object's position (and, with updateRotation, its turn) in step 7 of
// the frame. It never leaves the mesh: moves slide along the mesh's edges.
//
// The agent stands on the mesh point nearest its object. When something
// else moves the object (a respawn), the agent follows at its next move and
// keeps heading for its destination. When obstacles carve the mesh, or its
// mesh is rebuilt, the path is found anew. Agents do not avoid each other.
//
// Disabling the agent, or deactivating its object, drops its path.
#include <memory>

#include "engine/navigation/NavMeshAreas.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "engine/physics/MovingBody.hpp"

namespace engine {

class NavMeshData;

class NavMeshAgent : public MovingBody {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float speed = 3.5f;          // top speed along the path, units per second
  float angularSpeed = 120.0f; // turn rate with updateRotation, degrees per second
  float acceleration = 8.0f;   // speeding up and braking, units per second squared
  float stoppingDistance = 0;  // stops this far (along the path) from the end
  float radius = 0.15f;        // the mesh is built for its surface's agent size;
  float height = 1.0f;         //   these describe the agent to other code
  bool autoBraking = true;     // slow down to stop at the end; without, coast past it
  bool updateRotation = true;  // turn the object to face where it moves
  bool isStopped = false;      // brake and stand, keeping the path
  int areaMask = NavMeshAreas::AllAreas;

  // Finds a path from where the agent stands to the mesh point nearest
  // `target`. False when the agent is not on a mesh, no mesh lies near the
  // target, or no path leads towards it; a partial path counts as found.
  bool SetDestination(Vec3 target);
  // The mesh point the agent heads for (its target as mapped onto the mesh).
  Vec3 destination() const { return destination_; }
  Vec3 velocity() const { return velocity_; }
  // Moves the agent this way from its next step on; zero stops it at once.
  void SetVelocity(Vec3 v) { velocity_ = v; }
  // Along the path from the agent to its end; 0 without a path.
  float remainingDistance() const { return hasPath_ ? path_.Length() : 0.0f; }
  bool hasPath() const { return hasPath_; }
  // Paths are found at once, so none is ever waiting.
  bool pathPending() const { return false; }
  NavMeshPathStatus pathStatus() const { return path_.status; }
  // The corners from the agent's position to the end of its path.
  const NavMeshPath& path() const { return path_; }
  // The corner the agent walks towards now.
  Vec3 steeringTarget() const;
  // Puts the agent, and its object, on the mesh point nearest `position`,
  // standing still, and finds its path again. False when no mesh is near.
  bool Warp(Vec3 position);
  // Forgets the destination and the path; the agent brakes to a stand.
  void ResetPath();
  bool isOnNavMesh() const { return onMesh_; }
  // The mesh the agent stands on, or nullptr.
  NavMeshData* navMesh() const { return mesh_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  // Step 7: moves by `dt` seconds.
  void Move(float dt);
  // The system removes the mesh the agent stands on.
  void Detach();
  bool Place(Vec3 position);
  bool EnsurePlaced();
  void Plan();
  void RefreshCorners();
  void WritePosition();

  struct Corridor;
  std::unique_ptr<Corridor> corridor_;
  NavMeshData* mesh_ = nullptr;
  uint64_t meshRevision_ = 0;
  bool onMesh_ = false;
  bool hasDestination_ = false;
  bool hasPath_ = false;
  bool atEnd_ = false;  // reached the stopping point of this path
  Vec3 position_{0, 0, 0};     // on the mesh
  Vec3 lastWritten_{0, 0, 0};  // what the agent last gave its transform
  Vec3 velocity_{0, 0, 0};
  Vec3 destination_{0, 0, 0};
  NavMeshPath path_;
};

}  // namespace engine
