/*
 * Gathers collider triangles, has them built into a mesh and lends that mesh to the navigation
 * system, which keeps a plain pointer to it. The added_ flag records whether the system holds that
 * pointer, so the mesh is registered once and withdrawn before it is freed.
 */
#include "engine/navigation/NavMeshSurface.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshData.hpp"
#include "engine/navigation/NavigationSystem.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

NavMeshGeometry NavMeshSurface::CollectGeometry() const {
  NavMeshGeometry geometry;
  for (Collider* c : sceneObject().GetComponentsInChildren<Collider>(false)) {
    if (!c->enabled() || c->isTrigger || !c->IsStatic()) continue;
    if (!MaskContains(collectLayers, c->Layer())) continue;
    c->AppendWorldTriangles(geometry.vertices, geometry.indices);
  }
  return geometry;
}

void NavMeshSurface::BuildNavMesh() { BuildNavMesh(CollectGeometry()); }

void NavMeshSurface::BuildNavMesh(const NavMeshGeometry& geometry) {
  if (geometry.Empty()) {
    Log::Warning("'" + name() + "': no static geometry to build a navigation mesh from.");
    RemoveData();
    return;
  }
  // Builds before dropping the old mesh: if Build raises, the surface keeps the mesh it had, still
  // registered.
  std::unique_ptr<NavMeshData> built = NavMeshData::Build(geometry, settings);
  RemoveData();
  data_ = std::move(built);
  // On an inactive surface the mesh is kept with added_ false, and OnEnable registers it later.
  if (IsActiveAndEnabled()) {
    world().GetSystem<NavigationSystem>().AddMesh(*data_);
    added_ = true;
  }
}

void NavMeshSurface::RemoveData() {
  // Must come before the reset, since the system detaches agents and obstacles through this
  // pointer.
  if (data_ && added_) world().GetSystem<NavigationSystem>().RemoveMesh(*data_);
  added_ = false;
  data_.reset();
}

void NavMeshSurface::OnEnable() {
  if (data_ && !added_) {
    world().GetSystem<NavigationSystem>().AddMesh(*data_);
    added_ = true;
  }
}

void NavMeshSurface::OnDisable() {
  if (data_ && added_) world().GetSystem<NavigationSystem>().RemoveMesh(*data_);
  added_ = false;
}

}  // namespace engine
