#pragma once
// Base of the 2-D colliders. A 2-D collider is a Box2D fixture in the x-y
// plane of its object: on the body of the nearest Rigidbody2D on its object
// or a parent, or, without one, on a static body of its own that follows the
// transform. Its layer is its object's. It takes part while enabled and its
// object is active.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/math/Bounds.hpp"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // A trigger (Box2D sensor) pushes nothing; casts still see it.
  bool isTrigger = false;
  // Centre of the shape in the object's local x-y plane.
  Vec2 offset{0, 0};

  int Layer() const;
  // The world axis-aligned box around the shape, as placed now (z is the
  // object's z, with no depth).
  Bounds bounds() const;
  // The body the shape is attached to, or nullptr while it is static.
  Rigidbody2D* attachedRigidbody() const;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // The shape as a box in the world x-y plane: centre, half size, angle.
  virtual void WorldBox(Vec2& center, Vec2& halfSize, float& angleRadians) const = 0;

 private:
  b2Fixture* fixture_ = nullptr;  // none while the shape has no area
  Rigidbody2D* body_ = nullptr;   // the body it is attached to; null when static
  b2Body* ownBody_ = nullptr;     // the static body of a collider without a rigidbody
  bool attached_ = false;
  uint64_t order_ = 0;            // order of enabling, for ties between hits
  // The fixture's box in its body's frame, as last built.
  Vec2 localCenter_{0, 0};
  Vec2 localHalf_{0, 0};
  float localAngle_ = 0;
  friend class PhysicsWorld2D;
};

}  // namespace engine
