/*
 * Ties 2-D colliders and rigidbodies to the PhysicsWorld2D, which they join when enabled and leave
 * when disabled. A collider's bounds come from its box as the transform places it now, not from
 * the Box2D fixture. Force and velocity calls go to the Box2D body and have no effect, or read as
 * zero, while there is none.
 */
#include "engine/physics/Collider2D.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

#include <box2d/box2d.h>

namespace engine {

Collider2D::~Collider2D() = default;

int Collider2D::Layer() const { return sceneObject().Layer(); }

Bounds Collider2D::bounds() const {
  Vec2 c, h;
  float a;
  WorldBox(c, h, a);
  float cs = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
  // Reach of the turned box along x and y: half size (2, 1) at 90 degrees gives (1, 2).
  Vec2 e{cs * h.x + sn * h.y, sn * h.x + cs * h.y};
  return Bounds(Vec3{c.x, c.y, transform().Position().z}, Vec3{e.x * 2.0f, e.y * 2.0f, 0.0f});
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return body_; }

void Collider2D::OnEnable() { world().GetSystem<PhysicsWorld2D>().AddCollider(*this); }

void Collider2D::OnDisable() {
  if (auto* physics = world().FindSystem<PhysicsWorld2D>()) physics->RemoveCollider(*this);
}

void BoxCollider2D::WorldBox(Vec2& center, Vec2& halfSize, float& angleRadians) const {
  const Transform& t = transform();
  Vec3 c = t.TransformPoint(Vec3{offset.x, offset.y, 0});
  Vec3 scale = glm::abs(t.LossyScale());
  Vec3 right = t.TransformDirection(Vec3{1, 0, 0});
  center = Vec2{c.x, c.y};
  halfSize = glm::abs(size * Vec2{scale.x, scale.y}) * 0.5f;
  // The angle is that of the object's local x axis as seen in the x-y plane, so a turn about z
  // comes through unchanged.
  angleRadians = std::atan2(right.y, right.x);
}

// ------------------------------------------------------------------ bodies

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::OnEnable() { world().GetSystem<PhysicsWorld2D>().AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (auto* physics = world().FindSystem<PhysicsWorld2D>()) physics->RemoveBody(*this);
}

void Rigidbody2D::AddForce(Vec2 force) {
  // The true wakes a sleeping body, which would otherwise ignore the force.
  if (body_) body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

Vec2 Rigidbody2D::position() const {
  Vec3 p = transform().Position();
  return Vec2{p.x, p.y};
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return Vec2{0, 0};
  b2Vec2 v = body_->GetLinearVelocity();
  return Vec2{v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

}  // namespace engine
