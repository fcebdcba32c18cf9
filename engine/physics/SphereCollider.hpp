#pragma once
// A sphere collider around `center`. A non-uniform scale takes the largest
// absolute axis, so the sphere always encloses what the scale asks for.
#include "engine/physics/Collider.hpp"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape WorldShape() const override;
};

}  // namespace engine
