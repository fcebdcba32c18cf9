#include "engine/navigation/NavMeshAgent.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshData.hpp"
#include "engine/navigation/NavigationSystem.hpp"

namespace engine {

// The Detour corridor (the polygons from the agent to its end, kept up to
// date as the agent moves) and scratch for its corners.
struct NavMeshAgent::Corridor {
  dtPathCorridor corridor;
  int capacity = 0;
  std::vector<dtPolyRef> polys;
  std::vector<float> cornerVerts;
  std::vector<unsigned char> cornerFlags;
  std::vector<dtPolyRef> cornerPolys;

  void Reserve(int n) {
    if (n <= capacity) return;
    capacity = n;
    corridor.init(n);
    polys.resize(static_cast<size_t>(n));
    cornerVerts.resize(static_cast<size_t>(n + 2) * 3);
    cornerFlags.resize(static_cast<size_t>(n + 2));
    cornerPolys.resize(static_cast<size_t>(n + 2));
  }
};

namespace {

dtQueryFilter MakeFilter(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  filter.setExcludeFlags(0);
  return filter;
}

// Room for the longest path a mesh can give: every polygon once, with slack
// for the polygons that carving adds.
int PathCapacity(const NavMeshData& mesh) {
  return std::clamp(mesh.PolygonCount() * 2 + 256, 512, 65534);
}

}  // namespace

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<Corridor>()) {}
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
  MovingBody::OnEnable();
  world().GetSystem<NavigationSystem>().Register(*this);
}

void NavMeshAgent::OnDisable() {
  world().GetSystem<NavigationSystem>().Unregister(*this);
  Detach();
  hasDestination_ = false;
  velocity_ = Vec3{0, 0, 0};
  MovingBody::OnDisable();
}

void NavMeshAgent::Detach() {
  mesh_ = nullptr;
  onMesh_ = false;
  hasPath_ = false;
  path_.ClearCorners();
}

Vec3 NavMeshAgent::steeringTarget() const {
  if (path_.corners.size() >= 2) return path_.corners[1];
  return position_;
}

bool NavMeshAgent::Place(Vec3 position) {
  NavigationSystem& system = world().GetSystem<NavigationSystem>();
  Vec3 nearest;
  NavMeshData* mesh = system.FindMeshAt(position, areaMask, &nearest);
  if (!mesh) {
    Detach();
    return false;
  }
  dtQueryFilter filter = MakeFilter(areaMask);
  const Vec3 ext = mesh->QueryExtents();
  dtPolyRef ref = 0;
  float p[3];
  if (dtStatusFailed(mesh->DetourQuery()->findNearestPoly(&position.x, &ext.x, &filter, &ref, p)) ||
      ref == 0) {
    Detach();
    return false;
  }
  mesh_ = mesh;
  meshRevision_ = mesh->Revision();
  onMesh_ = true;
  corridor_->Reserve(PathCapacity(*mesh));
  corridor_->corridor.reset(ref, p);
  position_ = Vec3{p[0], p[1], p[2]};
  if (hasDestination_) Plan();
  else {
    hasPath_ = false;
    path_.ClearCorners();
  }
  return true;
}

bool NavMeshAgent::EnsurePlaced() {
  if (onMesh_ && mesh_ && mesh_->Revision() == meshRevision_) return true;
  // Not placed yet, or the tiles under the agent were rebuilt: its polygon
  // references are stale, so stand again where it stands.
  return Place(onMesh_ ? position_ : transform().Position());
}

void NavMeshAgent::Plan() {
  hasPath_ = false;
  atEnd_ = false;
  path_.ClearCorners();
  if (!onMesh_ || !hasDestination_) return;
  dtNavMeshQuery* query = mesh_->DetourQuery();
  dtQueryFilter filter = MakeFilter(areaMask);
  const Vec3 ext = mesh_->QueryExtents();
  dtPolyRef endRef = 0;
  float endPos[3];
  if (dtStatusFailed(query->findNearestPoly(&destination_.x, &ext.x, &filter, &endRef, endPos)) ||
      endRef == 0)
    return;
  dtPathCorridor& c = corridor_->corridor;
  int count = 0;
  dtStatus status = query->findPath(c.getFirstPoly(), endRef, c.getPos(), endPos, &filter,
                                    corridor_->polys.data(), &count, corridor_->capacity);
  if (dtStatusFailed(status) || count == 0) return;
  const bool partial = corridor_->polys[static_cast<size_t>(count - 1)] != endRef;
  if (partial) {
    query->closestPointOnPoly(corridor_->polys[static_cast<size_t>(count - 1)], &destination_.x,
                              endPos, nullptr);
  }
  c.setCorridor(endPos, corridor_->polys.data(), count);
  hasPath_ = true;
  RefreshCorners();
  path_.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

void NavMeshAgent::RefreshCorners() {
  const NavMeshPathStatus status = path_.status;
  path_.corners.clear();
  path_.corners.push_back(position_);
  if (!hasPath_) return;
  dtQueryFilter filter = MakeFilter(areaMask);
  Corridor& k = *corridor_;
  const int n = k.corridor.findCorners(k.cornerVerts.data(), k.cornerFlags.data(),
                                       k.cornerPolys.data(), k.corridor.getPathCount() + 2,
                                       mesh_->DetourQuery(), &filter);
  for (int i = 0; i < n; ++i) {
    const float* v = &k.cornerVerts[static_cast<size_t>(i) * 3];
    path_.corners.push_back(Vec3{v[0], v[1], v[2]});
  }
  path_.status = status;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!IsActiveAndEnabled()) return false;
  NavigationSystem& system = world().GetSystem<NavigationSystem>();
  system.UpdateCarving();
  if (!EnsurePlaced()) return false;
  dtQueryFilter filter = MakeFilter(areaMask);
  const Vec3 ext = mesh_->QueryExtents();
  dtPolyRef ref = 0;
  float p[3];
  if (dtStatusFailed(mesh_->DetourQuery()->findNearestPoly(&target.x, &ext.x, &filter, &ref, p)) ||
      ref == 0)
    return false;
  destination_ = Vec3{p[0], p[1], p[2]};
  hasDestination_ = true;
  Plan();
  return hasPath_;
}

bool NavMeshAgent::Warp(Vec3 position) {
  if (!IsActiveAndEnabled()) return false;
  world().GetSystem<NavigationSystem>().UpdateCarving();
  velocity_ = Vec3{0, 0, 0};
  if (!Place(position)) return false;
  WritePosition();
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  hasPath_ = false;
  path_.ClearCorners();
}

void NavMeshAgent::WritePosition() {
  transform().SetPosition(position_);
  lastWritten_ = transform().Position();
}

void NavMeshAgent::Move(float dt) {
  // Someone else moved the object (a respawn): stand where it now is.
  const Vec3 placed = transform().Position();
  if (!onMesh_ || math::SqrLength(placed - lastWritten_) > 1e-10f) {
    velocity_ = onMesh_ ? Vec3{0, 0, 0} : velocity_;
    if (!Place(placed)) return;
    WritePosition();
  } else if (!EnsurePlaced()) {
    return;
  }
  if (!(dt > 0)) return;

  // Where the agent wants to go, and how fast.
  Vec3 desired{0, 0, 0};
  const float remaining = remainingDistance();
  const float toStop = remaining - stoppingDistance;
  // Once at the end the agent stays done: without braking it coasts past
  // and stands there rather than swinging back and forth.
  if (hasPath_ && toStop <= 1e-4f) atEnd_ = true;
  const bool arrived = hasPath_ && atEnd_;
  if (hasPath_ && !isStopped && !arrived && path_.corners.size() >= 2) {
    Vec3 dir = path_.corners[1] - position_;
    Vec3 flat{dir.x, 0, dir.z};
    if (math::SqrLength(flat) > 1e-12f) dir = flat;
    const float len = math::Length(dir);
    if (len > 1e-6f) {
      float want = speed;
      if (autoBraking) {
        // The fastest speed from which `acceleration` still stops the agent
        // at the stopping point after this step's move: v^2 = 2a (d - v dt).
        const float adt = acceleration * dt;
        if (adt > 0) want = std::min(want, adt * (std::sqrt(1.0f + 2.0f * toStop / (adt * dt)) - 1.0f));
        want = std::min(want, toStop / dt);
      }
      desired = dir / len * std::max(want, 0.0f);
    }
  }
  // Braking leaves at most two steps' worth of speed at the stopping point;
  // dropping it there keeps the agent from creeping past and back.
  if (arrived && autoBraking && math::Length(velocity_) <= 2.0f * acceleration * dt)
    velocity_ = Vec3{0, 0, 0};
  velocity_ = math::MoveTowards(velocity_, desired, acceleration * dt);
  // This move reaches the stopping point (or passes it, without braking).
  if (hasPath_ && !atEnd_ && !isStopped && path_.corners.size() == 2 &&
      math::Length(velocity_) * dt >= toStop - 1e-4f)
    atEnd_ = true;

  if (math::SqrLength(velocity_) > 0) {
    const Vec3 wanted = position_ + velocity_ * dt;
    dtQueryFilter filter = MakeFilter(areaMask);
    dtPathCorridor& c = corridor_->corridor;
    c.movePosition(&wanted.x, mesh_->DetourQuery(), &filter);
    const float* p = c.getPos();
    const Vec3 moved{p[0], p[1], p[2]};
    // What the mesh let through: sliding along an edge loses the blocked part.
    velocity_ = (moved - position_) / dt;
    position_ = moved;
    if (hasPath_) RefreshCorners();
  }

  if (updateRotation) {
    Vec3 flat{velocity_.x, 0, velocity_.z};
    if (math::SqrLength(flat) > 1e-8f) {
      const Quat look = math::LookRotation(math::Normalized(flat));
      transform().SetRotation(math::RotateTowards(transform().Rotation(), look, angularSpeed * dt));
    }
  }
  WritePosition();
}

}  // namespace engine
