#pragma once
// A capsule collider: a cylinder with hemispherical ends along one local
// axis (`direction`: 0 x, 1 y, 2 z). `height` is end to end and is never
// taken below 2 × radius. The scale of the axis scales the height; the
// larger of the other two scales the radius.
#include "engine/physics/Collider.hpp"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ColliderShape WorldShape() const override;
};

}  // namespace engine
