#include "engine/render/SpriteRenderer.hpp"

#include "engine/core/Transform.hpp"

namespace engine {

Bounds SpriteRenderer::WorldBounds() const {
  Vec2 size = sprite ? sprite->Size() : Vec2{0, 0};
  Vec3 scale = glm::abs(transform().LossyScale());
  // A billboard may turn any way; a sphere around its half-diagonal holds it.
  float radius = 0.5f * glm::length(Vec2{size.x * scale.x, size.y * std::max(scale.y, scale.z)});
  return Bounds(transform().Position(), Vec3{2 * radius, 2 * radius, 2 * radius});
}

}  // namespace engine
