#pragma once
// The solid of a 3-D collider in world space, after its transform (position,
// rotation, scale) has been applied. Plain data: what the physics world
// builds its collision shapes from, and what bounds, meshes and debug
// drawing read.
#include "engine/math/Math.hpp"

namespace engine {

struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };

  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};       // world centre of the solid
  Quat rotation{1, 0, 0, 0};  // world rotation (boxes, capsules)
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // boxes: half size along the box's own axes
  float radius = 0.5f;                 // spheres and capsules
  float height = 2.0f;                 // capsules: end to end, never below 2 × radius
  int axis = 1;                        // capsules: the local axis it lies along (0 x, 1 y, 2 z)

  // A solid with a side or radius this small (a noise wave scaled to 0)
  // touches nothing and no ray hits it.
  static constexpr float kDegenerateSize = 1e-5f;
  bool IsDegenerate() const;

  // The world direction of a capsule's axis.
  Vec3 AxisDirection() const;
  // A capsule's two sphere centres (the segment its surface is around).
  void CapsuleSegment(Vec3& a, Vec3& b) const;
  // True when the point lies inside the solid, or within `tolerance` of it
  // (a negative tolerance asks for strictly inside).
  bool Contains(Vec3 point, float tolerance = 1e-5f) const;
  // Where a ray from `origin` along unit `dir` first enters the solid within
  // `maxDistance`: the distance along the ray and the outward normal there.
  // False when it misses, and when it starts inside.
  bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const;
};

}  // namespace engine
