/*
 * The blocking tests reduce their 3-D arguments to x and y, cast a box or a ray in the physics
 * system of the component's own world, and turn the result into a bool. Both box variants share
 * BoxCastFrom. AddExplosionForce instead acts on a body, with a radial push and then a separate
 * lift.
 */
#include "game/foundation/ExtensionsPhysics2D.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace Extensions {

using engine::Vec2;
using engine::Vec3;

namespace {

engine::PhysicsWorld2D& PhysicsOf(const engine::Component& c) {
  return c.world().GetSystem<engine::PhysicsWorld2D>();
}

Vec2 XY(Vec3 v) { return Vec2{v.x, v.y}; }

bool BoxCastFrom(const engine::Collider2D& col, Vec3 size_offset, Vec3 check_direction, float check_distance,
                 engine::LayerMask ignore_mask) {
  engine::Bounds b = col.bounds();
  // A negative offset shrinks the box: bounds of 1 by 2 with offset (-0.1, 0) cast a box of 0.9 by
  // 2.
  Vec2 size = XY(b.Size()) + XY(size_offset);
  // The mask is inverted because the cast takes the layers to hit, while callers give those to
  // leave out.
  return static_cast<bool>(
      PhysicsOf(col).BoxCast2D(XY(b.center), size, 0.0f, XY(check_direction), check_distance, ~ignore_mask));
}

}  // namespace

bool IsBlocked(const engine::Collider2D& col, Vec3 size_offset, Vec3 check_direction, float check_distance,
               engine::LayerMask ignore_mask) {
  return BoxCastFrom(col, size_offset, check_direction, check_distance, ignore_mask);
}

bool IsBlockedByDynamic(const engine::Collider2D& col, Vec3 size_offset, Vec3 check_direction,
                        float check_distance, engine::LayerMask ignore_mask) {
  return BoxCastFrom(col, size_offset, check_direction, check_distance, ignore_mask);
}

bool IsBlocked(const engine::Collider2D& col, Vec3 check_direction, float check_distance,
               engine::LayerMask ignore_mask) {
  return static_cast<bool>(
      PhysicsOf(col).Raycast2D(XY(col.bounds().center), XY(check_direction), check_distance, ~ignore_mask));
}

bool IsBlocked(const engine::Rigidbody2D& body, Vec3 check_direction, float check_distance,
               engine::LayerMask ignore_mask) {
  return static_cast<bool>(
      PhysicsOf(body).Raycast2D(body.position(), XY(check_direction), check_distance, ~ignore_mask));
}

bool IsBlocked(const engine::Rigidbody2D& body, Vec3 check_direction, float check_distance) {
  return static_cast<bool>(PhysicsOf(body).Raycast2D(body.position(), XY(check_direction), check_distance,
                                                     engine::kDefaultRaycastLayers));
}

void AddExplosionForce(engine::Rigidbody2D& body, const FloatRange& explosionForce, Vec3 explosionPosition,
                       float explosionRadius, float upliftModifier) {
  Vec2 p = body.position();
  Vec3 bodyPosition{p.x, p.y, 0.0f};
  float d = glm::distance(explosionPosition, bodyPosition);
  // This is 1 at the centre, 0 at the radius and negative beyond: distance 1 with radius 4 gives
  // 0.75. The radius must not be zero, as the lift divides by it too.
  float falloff = 1.0f - d / explosionRadius;
  // A body at the explosion point has no direction to be pushed in, and the test also avoids
  // dividing by zero.
  Vec3 direction = d > 0.00001f ? (bodyPosition - explosionPosition) / d : Vec3{0, 0, 0};
  // Out of reach nothing is drawn here, so the whole call takes one random number there and two
  // inside the radius.
  float strength = falloff <= 0 ? 0.0f : explosionForce.Value();
  body.AddForce(XY(direction) * (falloff * strength));
  float uplift = explosionForce.Value();
  body.AddForce(Vec2{0, 1} * (uplift * (1.0f - upliftModifier / explosionRadius)));
}

}  // namespace Extensions
