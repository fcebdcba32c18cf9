#pragma once
// A 2-D body (a Box2D body) that carries the 2-D colliders of its object and
// of the objects below it. Its position is the transform's x and y and its
// angle the rotation about z. A dynamic body is moved by the 2-D world each
// physics step and written back to the transform; setting the transform
// places the body there at the next step or query.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;

  // Read at every physics step and cast. The mass is the body's whatever
  // the size of its shapes.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float drag = 0.0f;  // linear damping

  // A force in world units applied at the centre during the next physics
  // step. Ignored while the body is not simulated (disabled or inactive).
  void AddForce(Vec2 force);
  // The body's position: the transform's x and y.
  Vec2 position() const;
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);

  void OnEnable() final;
  void OnDisable() final;

 private:
  b2Body* body_ = nullptr;  // owned by the PhysicsWorld2D's b2World
  uint64_t writtenVersion_ = 0;  // transform version after our last write
  friend class PhysicsWorld2D;
  friend class Collider2D;
};

}  // namespace engine
