#pragma once
// Blocking tests against the 2-D physics: is anything within a distance in a
// direction from a 2-D collider or body? They change nothing. Directions are
// 3-D vectors of which x and y count; `ignore_mask` lists the layers to
// leave out. Casts that start inside a collider hit it, so a test that should
// not see its own collider puts that collider's layer in `ignore_mask`.
#include "engine/math/Math.hpp"
#include "engine/physics/LayerMask.hpp"
#include "game/foundation/FloatRange.hpp"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace Extensions {

// A box cast from the centre of the collider's bounds, box size = the bounds'
// size + size_offset (x and y), angle 0.
bool IsBlocked(const engine::Collider2D& col, engine::Vec3 size_offset, engine::Vec3 check_direction,
               float check_distance, engine::LayerMask ignore_mask);
// The same cast as above.
bool IsBlockedByDynamic(const engine::Collider2D& col, engine::Vec3 size_offset,
                        engine::Vec3 check_direction, float check_distance, engine::LayerMask ignore_mask);
// A ray from the centre of the collider's bounds.
bool IsBlocked(const engine::Collider2D& col, engine::Vec3 check_direction, float check_distance,
               engine::LayerMask ignore_mask);
// A ray from the body's position.
bool IsBlocked(const engine::Rigidbody2D& body, engine::Vec3 check_direction, float check_distance,
               engine::LayerMask ignore_mask);
// A ray from the body's position against the default layers (all but the
// ignore-raycast layer).
bool IsBlocked(const engine::Rigidbody2D& body, engine::Vec3 check_direction, float check_distance);

// Pushes the body away from `explosionPosition`, weaker with distance and
// nothing beyond `explosionRadius`, and always lifts it by a second draw of
// `explosionForce` scaled by (1 − upliftModifier ÷ explosionRadius).
void AddExplosionForce(engine::Rigidbody2D& body, const FloatRange& explosionForce,
                       engine::Vec3 explosionPosition, float explosionRadius, float upliftModifier);

}  // namespace Extensions
