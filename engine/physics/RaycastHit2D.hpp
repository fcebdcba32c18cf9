#pragma once
// What a 2-D ray or box cast hit. Converts to true when it hit.
#include "engine/math/Math.hpp"

namespace engine {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // null for no hit; valid until the frame ends
  Vec2 point{0, 0};
  Vec2 normal{0, 0};
  float distance = 0;  // along the cast; 0 when the cast started overlapping
  float fraction = 0;  // distance ÷ the cast's length

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
