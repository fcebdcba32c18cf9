#pragma once
// A 2-D box collider: `size` in local units around `offset`, turned about z
// and scaled (absolute x and y scale) with its object.
#include "engine/physics/Collider2D.hpp"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

 protected:
  void WorldBox(Vec2& center, Vec2& halfSize, float& angleRadians) const override;
};

}  // namespace engine
