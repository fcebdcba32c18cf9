/*
 * Hands static physics queries on to the PhysicsWorld of the current world and keeps no state of
 * its own. The world is looked up again on each call, so queries follow a change of current world.
 */
#include "engine/physics/Physics.hpp"

#include "engine/core/World.hpp"

namespace engine {

PhysicsWorld& Physics::Current() { return World::Current().GetSystem<PhysicsWorld>(); }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
  return Current().Raycast(origin, direction, hit, maxDistance, mask);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
  return Current().Raycast(ray, hit, maxDistance, mask);
}
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  return Current().Raycast(origin, direction, maxDistance, mask);
}
// Hits come nearest first, with ties in the order the colliders were enabled; the list is empty
// for a zero direction or a negative distance.
std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  return Current().RaycastAll(origin, direction, maxDistance, mask);
}
bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask) {
  return Current().Linecast(start, end, hit, mask);
}
bool Physics::Linecast(Vec3 start, Vec3 end, LayerMask mask) { return Current().Linecast(start, end, mask); }
// The result is sorted by order of enabling, not by distance.
std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask) {
  return Current().OverlapSphere(center, radius, mask);
}

}  // namespace engine
