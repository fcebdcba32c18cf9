#pragma once
// The 3-D physics of a world: every enabled collider in one Bullet collision
// world (collision detection only, no dynamics), the queries game code asks
// of it, and the trigger callbacks. Get it with world.GetSystem<PhysicsWorld>()
// or use the static forms in Physics.hpp.
//
// Queries see the colliders where their transforms are at the moment of the
// call: every collider watches its transform, and only those that moved are
// read again. Changes to a collider's shape fields (size, center, radius,
// ...) are seen at the next physics step for colliders that move (under a
// character controller, rigidbody or moving body) or have been moved since
// the previous step, at the next query after the collider is moved, and at
// once after SyncColliders(): looking at every collider's fields at every
// step would make a frame cost what the level holds rather than what moves. Rays hit triggers too, unless the mask leaves out their layer (the
// ignore-raycast layer is left out by default). A ray that starts inside a
// collider does not hit that collider; it may still hit others further on.
//
// Trigger callbacks: once per physics step (after that step's fixed
// updates), for every pair of overlapping colliders of which at least one is
// a trigger and at least one moves (see MovingBody), on every component of
// both objects, enabled or not: OnTriggerEnter on the first step of an
// overlap, OnTriggerStay on every step of it (the first included, after
// the enter), OnTriggerExit on the first step without it. Touching is not overlapping: the solids must interpenetrate.
// Colliders under the same moving body never pair. Pairs are served in the
// order they began (ties by the order the colliders were enabled); within a
// pair the trigger's object hears first (the earlier enabled one when both
// are triggers). A callback may move, disable or destroy anything; a pair
// that a callback removes gets no more callbacks. A collider that goes away
// (disabled, deactivated, destroyed) ends its pairs without OnTriggerExit.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.hpp"
#include "engine/math/Ray.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace engine {

class Collider;
class CharacterController;
class MovingBody;
class Rigidbody;

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // The first collider along the ray within `maxDistance`; false for a zero
  // direction, a negative or NaN distance, or no hit. `direction` need not
  // be unit length.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               LayerMask mask = kDefaultRaycastLayers);
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               LayerMask mask = kDefaultRaycastLayers);
  // Whether anything lies along the ray (no hit details).
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
               LayerMask mask = kDefaultRaycastLayers);
  // Every collider along the ray, once each, nearest first.
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                     LayerMask mask = kDefaultRaycastLayers);
  // A ray from `start` towards `end`, no longer than their distance.
  bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = kDefaultRaycastLayers);
  bool Linecast(Vec3 start, Vec3 end, LayerMask mask = kDefaultRaycastLayers);
  // The colliders touching or inside the sphere, in the order they were
  // enabled. Triggers count.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers);

  // Number of colliders taking part now.
  int ColliderCount() const;
  // Reads every collider's shape fields and placement now.
  void SyncColliders();

  // ---- world hooks
  void PhysicsStep() override;

  // The Bullet side (internal/PhysicsWorldImpl.hpp), for the runtime's own
  // physics code only.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void BodiesChanged();

  friend class Collider;
  friend class CharacterController;
  friend class MovingBody;
  friend class Rigidbody;
};

}  // namespace engine
