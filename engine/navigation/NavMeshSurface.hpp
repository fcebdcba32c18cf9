#pragma once
// A component that builds a navigation mesh at run time from the static
// solid colliders on its object and below it, and hands the mesh to the
// world's navigation system while it is enabled.
//
// Collected: colliders that are enabled, on active objects, not triggers,
// static (nothing moves them) and on a layer in `collectLayers`. Door leaves
// and other movable parts stay out by being triggers, moving bodies or on a
// layer left out of the mask.
//
// The surface owns its mesh. Disabling it takes the mesh out of use;
// enabling it again puts the same mesh back. Building again replaces it.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/navigation/NavMeshBuildSettings.hpp"
#include "engine/navigation/NavMeshGeometry.hpp"
#include "engine/physics/LayerMask.hpp"

namespace engine {

class NavMeshData;

class NavMeshSurface : public Component {
 public:
  NavMeshSurface();
  ~NavMeshSurface() override;

  LayerMask collectLayers = kAllLayers;
  NavMeshBuildSettings settings;

  // Collects the geometry and builds the mesh now. Logs a warning and leaves
  // no mesh when nothing was collected; raises InvalidOperation when the
  // settings cannot describe a mesh.
  void BuildNavMesh();
  // Builds from given triangles instead of the colliders.
  void BuildNavMesh(const NavMeshGeometry& geometry);
  // The triangles BuildNavMesh would use.
  NavMeshGeometry CollectGeometry() const;
  // Takes the mesh out of use and frees it.
  void RemoveData();
  NavMeshData* navMeshData() const { return data_.get(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unique_ptr<NavMeshData> data_;
  bool added_ = false;
};

}  // namespace engine
