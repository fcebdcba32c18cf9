#pragma once
// What a 3-D ray, line or shape cast hit.
#include "engine/math/Math.hpp"

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
  Vec3 point{0, 0, 0};   // world point of impact
  Vec3 normal{0, 0, 0};  // surface normal there, unit length, facing the ray
  float distance = 0;    // from the ray's origin to `point`
  // The collider hit. Valid until the end of the frame (destruction is
  // deferred), after which it may dangle: keep a Ref to hold on to it.
  Collider* collider = nullptr;

  Transform& transform() const;
};

}  // namespace engine
