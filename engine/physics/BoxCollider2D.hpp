#pragma once
// A 2-D box collider: `size` in local units around `offset`, turned about z
// and scaled (absolute x and y scale) with its object.
#include "engine/physics/Collider2D.hpp"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

 protected:
  void WorldPolygon(Vec2 (&corners)[4], int& count) const override;
};

}  // namespace engine
