#pragma once
// A box collider: `size` in local units around `center`, turned and scaled
// with its object. Defaults to a unit cube.
#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

  ColliderShape WorldShape() const override;
};

}  // namespace engine
