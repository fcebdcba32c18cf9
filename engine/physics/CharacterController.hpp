#pragma once
// A character controller: an upright capsule (along world y whatever the
// rotation) that moves only when told and slides along what it touches.
//
// It is a collider like the others (rays hit it, it enters triggers, and it
// counts as a moving body), but it is moved by Move/SimpleMove rather than
// pushed. It collides with the non-trigger colliders of other objects only:
// never with triggers, nor with colliders on its own object or below it.
//
// Placing the object directly (Transform::SetPosition) is allowed at any
// time; the controller keeps no position of its own and starts its next
// move from there, pushing out of anything it was placed into.
//
// The capsule keeps `skinWidth` between itself and what it touches, so the
// object stands `skinWidth` above the floor. Radius scales with the larger
// of |scale.x| and |scale.z|, height with |scale.y|.
#include <cstdint>

#include "engine/physics/Collider.hpp"

namespace engine {

// Which sides a move touched something on.
enum CollisionFlags : uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  // Steepest ground in degrees that counts as floor; steeper is a wall.
  float slopeLimit = 45.0f;
  // Highest ledge walked up onto without a jump, while grounded.
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  // Downward acceleration of SimpleMove, units per second squared.
  static constexpr float kGravity = -9.81f;

  // One displacement, sliding along walls, floors and ceilings. Returns the
  // sides on which it touched something.
  uint32_t Move(Vec3 motion);
  // Walks at `speed` (units per second; its y is ignored) for this frame's
  // Time::DeltaTime(), with gravity accumulated while not grounded. Returns
  // whether it ends on the ground.
  bool SimpleMove(Vec3 speed);

  // Touching walkable ground after the last move.
  bool isGrounded() const { return grounded_; }
  // The displacement of the last move divided by the time it covered.
  Vec3 velocity() const { return velocity_; }
  uint32_t collisionFlags() const { return flags_; }

  ColliderShape WorldShape() const override;

 private:
  bool grounded_ = false;
  uint32_t flags_ = kCollidedNone;
  Vec3 velocity_{0, 0, 0};
  float fallSpeed_ = 0;
};

}  // namespace engine
