#pragma once
// The casts of the current world's PhysicsWorld2D as static calls. Raise
// InvalidOperation when no world runs.
#include "engine/physics/PhysicsWorld2D.hpp"

namespace engine {

class Physics2D {
 public:
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance,
                              LayerMask mask = kDefaultRaycastLayers);
  static RaycastHit2D BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                              LayerMask mask = kDefaultRaycastLayers);
  static PhysicsWorld2D& Current();
};

}  // namespace engine
