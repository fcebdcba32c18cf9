/*
 * Keeps only centre and half-size and derives the corners on demand. Both ways of growing the box
 * take the componentwise outer corners and convert them back through SetMinMax. The tests include
 * the faces, so boxes that merely touch intersect.
 */
#pragma once
// An axis-aligned box by centre and half-size.
#include "engine/math/Math.hpp"

namespace engine {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};

  // A default box is the single point at the origin, so growing it keeps the origin inside.
  Bounds() = default;
  Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}

  Vec3 Size() const { return extents * 2.0f; }
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  // Needs min <= max on each axis; otherwise the half-size turns negative and Contains rejects
  // every point.
  void SetMinMax(Vec3 min, Vec3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  // Grows the box to include a point.
  void Encapsulate(Vec3 point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
  void Encapsulate(const Bounds& b) {
    SetMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
  }
  bool Contains(Vec3 p) const {
    Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  bool Intersects(const Bounds& b) const {
    Vec3 lo = Min(), hi = Max(), blo = b.Min(), bhi = b.Max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
           hi.z >= blo.z;
  }
};

}  // namespace engine
