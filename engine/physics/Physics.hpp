#pragma once
// The queries of the current world's PhysicsWorld as static calls, for game
// code that has no world at hand. Raise InvalidOperation when no world runs.
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

class Physics {
 public:
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                      LayerMask mask = kDefaultRaycastLayers);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                      LayerMask mask = kDefaultRaycastLayers);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                      LayerMask mask = kDefaultRaycastLayers);
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                            LayerMask mask = kDefaultRaycastLayers);
  static bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = kDefaultRaycastLayers);
  static bool Linecast(Vec3 start, Vec3 end, LayerMask mask = kDefaultRaycastLayers);
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers);

  // The current world's physics.
  static PhysicsWorld& Current();
};

}  // namespace engine
