#pragma once
// A box that carves a hole into the navigation meshes while it is enabled,
// its object is active and `carving` is set. Paths then go around the hole,
// or end short of it when it closes the only way.
//
// A non-carving or disabled obstacle changes nothing: agents do not steer
// around obstacles by themselves. Switching `carving`, enabling, disabling
// and moving the obstacle all take effect before the next navigation query
// or agent move; each change rebuilds the mesh tiles the box touches.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class NavMeshData;

class NavMeshObstacle : public Component {
 public:
  // The box in the object's local space; the transform moves, turns (about
  // the vertical only: meshes are carved from above) and scales it.
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  bool carving = false;

  Vec3 WorldCenter() const;
  Vec3 WorldHalfExtents() const;
  // Turn about +y in degrees (positive turns +z towards +x).
  float WorldYaw() const;

  // True while the box is cut into at least one mesh.
  bool IsCarving() const { return !carves_.empty(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  struct Carve {
    NavMeshData* mesh;
    uint32_t id;
  };
  // What the meshes hold now, to see when the box must be cut anew.
  std::vector<Carve> carves_;
  bool applied_ = false;
  uint64_t appliedVersion_ = 0;
  Vec3 appliedCenter_{0, 0, 0};
  Vec3 appliedSize_{0, 0, 0};
};

}  // namespace engine
