/*
 * Tells the physics world, if there is one, when a moving body or rigidbody is switched on or off.
 * BodiesChanged only raises a counter; the next sync then rechecks which colliders move.
 */
#include "engine/physics/MovingBody.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

void MovingBody::OnEnable() {
  if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->BodiesChanged();
}
void MovingBody::OnDisable() {
  if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->BodiesChanged();
}

void Rigidbody::OnEnable() {
  if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->BodiesChanged();
}
void Rigidbody::OnDisable() {
  if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->BodiesChanged();
}

}  // namespace engine
