#pragma once
// The 2-D physics of a world: one Box2D world holding the Rigidbody2D bodies
// and the 2-D colliders, stepped once per physics step, and the ray and box
// casts. Get it with world.GetSystem<PhysicsWorld2D>().
//
// Casts see triggers too, and a cast that starts inside or overlapping a
// collider hits it at distance 0 (the game's blocking tests rely on it).
// Only colliders whose layer is in the mask count.
#include <memory>

#include "engine/core/WorldSystem.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/RaycastHit2D.hpp"

class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld2D : public WorldSystem {
 public:
  explicit PhysicsWorld2D(World& world);
  ~PhysicsWorld2D() override;

  // The nearest collider along the ray within `distance` (infinite when
  // negative or not finite); no hit for a zero direction.
  RaycastHit2D Raycast2D(Vec2 origin, Vec2 direction, float distance,
                         LayerMask mask = kDefaultRaycastLayers);
  // The nearest collider that a box of `size` centred on `center`, turned
  // `angle` degrees, meets when moved `distance` along `direction`.
  RaycastHit2D BoxCast2D(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                         LayerMask mask = kDefaultRaycastLayers);

  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);  // default (0, -9.81)

  b2World& Box2DWorld();

  // ---- world hooks
  void PhysicsStep() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;

  void Sync();
  void RefreshFixture(Collider2D& collider);
  void ApplyMass(Rigidbody2D& body);
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  void AttachCollider(Collider2D& collider);
  void DetachCollider(Collider2D& collider);

  friend class Collider2D;
  friend class Rigidbody2D;
};

}  // namespace engine
