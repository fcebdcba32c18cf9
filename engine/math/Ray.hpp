#pragma once
// A half-line: an origin and a direction (normalised by whoever builds it).
#include "engine/math/Math.hpp"

namespace engine {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};

  Ray() = default;
  Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_) {}

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
