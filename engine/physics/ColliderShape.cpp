/*
 * Answers geometric questions about a world-space box, sphere or capsule from its plain fields
 * alone. A capsule is handled as the set of points within its radius of a segment, so
 * CapsuleSegment underlies both its containment and its ray test. Raycast first turns away
 * degenerate solids and rays that start inside, and the per-kind code after it counts on that.
 */
#include "engine/physics/ColliderShape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

bool ColliderShape::IsDegenerate() const {
  switch (kind) {
    case Kind::Box:
      return std::min({halfExtents.x, halfExtents.y, halfExtents.z}) * 2.0f <= kDegenerateSize;
    case Kind::Sphere:
    case Kind::Capsule:
      // The radius is enough for a capsule too, since its height is never below twice the radius.
      return radius <= kDegenerateSize;
  }
  return true;
}

Vec3 ColliderShape::AxisDirection() const {
  Vec3 local{0, 0, 0};
  local[std::clamp(axis, 0, 2)] = 1.0f;
  return math::Rotate(rotation, local);
}

void ColliderShape::CapsuleSegment(Vec3& a, Vec3& b) const {
  // The end spheres add one radius each beyond the segment: height 2 and radius 0.5 leave a half
  // length of 0.5.
  float half = std::max(0.0f, height * 0.5f - radius);
  Vec3 d = AxisDirection() * half;
  a = center - d;
  b = center + d;
}

bool ColliderShape::Contains(Vec3 p, float kTolerance) const {
  switch (kind) {
    case Kind::Box: {
      Vec3 local = math::Rotate(math::Inverse(rotation), p - center);
      return std::fabs(local.x) <= halfExtents.x + kTolerance && std::fabs(local.y) <= halfExtents.y + kTolerance &&
             std::fabs(local.z) <= halfExtents.z + kTolerance;
    }
    case Kind::Sphere:
      return glm::length(p - center) <= radius + kTolerance;
    case Kind::Capsule: {
      Vec3 a, b;
      CapsuleSegment(a, b);
      Vec3 ab = b - a;
      float len2 = glm::dot(ab, ab);
      // Nearest point of the segment to p, as a fraction from a to b. A capsule of no length has
      // len2 = 0 and is tested as a sphere around a.
      float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      return glm::length(p - (a + ab * t)) <= radius + kTolerance;
    }
  }
  return false;
}

namespace {

// The ray's entry into a sphere; false when it misses or starts inside.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
  // Solves t * t + 2 * b * t + cc = 0 for the smaller root, which needs d to be of unit length.
  // From (0, 0, -5) along +z at a unit sphere in the origin: b = -5, cc = 24, disc = 1, t = 4.
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return false;  // inside or on it
  if (b > 0) return false;    // outside and pointing away
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return true;
}

}  // namespace

bool ColliderShape::Raycast(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const {
  // The negative tolerance lets a ray that starts on a box face and heads inwards through, to hit
  // at distance 0.
  if (IsDegenerate() || Contains(origin, -1e-5f)) return false;
  switch (kind) {
    case Kind::Box: {
      Quat inv = math::Inverse(rotation);
      Vec3 o = math::Rotate(inv, origin - center);
      Vec3 d = math::Rotate(inv, dir);
      float enter = -std::numeric_limits<float>::infinity();
      float exit = std::numeric_limits<float>::infinity();
      int enterAxis = -1;
      for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
          if (std::fabs(o[a]) > halfExtents[a]) return false;  // parallel and outside the slab
          continue;
        }
        float t0 = (-halfExtents[a] - o[a]) / d[a];
        float t1 = (halfExtents[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box only once it has entered all the slabs, so the latest entry
        // counts and its axis gives the normal. On a tie the earlier axis stays.
        if (t0 > enter) {
          enter = t0;
          enterAxis = a;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
      }
      // A negative entry means that the box lies behind the origin or around it.
      if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;
      Vec3 n{0, 0, 0};
      n[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
      distance = enter;
      normal = math::Rotate(rotation, n);
      return true;
    }
    case Kind::Sphere: {
      float t;
      if (!RaySphere(origin, dir, center, radius, t) || t > maxDistance) return false;
      distance = t;
      normal = glm::normalize(origin + dir * t - center);
      return true;
    }
    case Kind::Capsule: {
      Vec3 a, b;
      CapsuleSegment(a, b);
      Vec3 axisDir = b - a;
      float len = glm::length(axisDir);
      float best = std::numeric_limits<float>::infinity();
      Vec3 bestNormal{0, 0, 0};
      if (len > 1e-6f) {
        axisDir /= len;
        // The side: the ray against the infinite cylinder, kept where its
        // point lies between the two end spheres.
        Vec3 m = origin - a;
        // Without their parts along the axis, ray and cylinder become a line and a circle. The
        // shortened dp is no longer of unit length, hence qa in the formula.
        Vec3 dp = dir - axisDir * glm::dot(dir, axisDir);
        Vec3 mp = m - axisDir * glm::dot(m, axisDir);
        float qa = glm::dot(dp, dp);
        float qb = glm::dot(mp, dp);
        float qc = glm::dot(mp, mp) - radius * radius;
        // A ray parallel to the axis, or one that starts within the infinite cylinder, can only
        // enter through an end sphere.
        if (qa > 1e-12f && qc > 0) {
          float disc = qb * qb - qa * qc;
          if (disc >= 0) {
            float t = (-qb - std::sqrt(disc)) / qa;
            float along = glm::dot(m + dir * t, axisDir);
            if (t >= 0 && along >= 0 && along <= len) {
              best = t;
              Vec3 p = origin + dir * t;
              bestNormal = glm::normalize(p - (a + axisDir * along));
            }
          }
        }
      }
      for (Vec3 end : {a, b}) {
        float t;
        // An entry into an end sphere can lie inside the capsule, but then another part was
        // entered sooner, and the smallest t wins.
        if (RaySphere(origin, dir, end, radius, t) && t < best) {
          best = t;
          bestNormal = glm::normalize(origin + dir * t - end);
        }
      }
      // A miss leaves best at infinity, beyond a finite maxDistance. CastRay passes a length
      // already cut to a finite reach.
      if (!(best <= maxDistance)) return false;
      distance = best;
      normal = bestNormal;
      return true;
    }
  }
  return false;
}

}  // namespace engine
