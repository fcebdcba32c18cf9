#pragma once
// Base of the 2-D colliders. A 2-D collider is a Box2D fixture in the x-y
// plane of its object: on the body of the nearest Rigidbody2D on its object
// or a parent, or, without one, on a static body of its own that follows the
// transform. Its layer is its object's. It takes part while enabled and its
// object is active.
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
  // The shape's corners in world x-y, counter-clockwise; empty when the
  // shape has no area.
  virtual void WorldPolygon(Vec2 (&corners)[4], int& count) const = 0;

 private:
  b2Fixture* fixture_ = nullptr;
  Rigidbody2D* body_ = nullptr;  // the body the fixture is on; null when static
  b2Body* ownBody_ = nullptr;    // the static body of a collider without a rigidbody
  friend class PhysicsWorld2D;
};

}  // namespace engine
