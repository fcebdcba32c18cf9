/*
 * Stores the points of a line and gives them, and the box around them, in world space whichever
 * space they were set in.
 */
#include "engine/render/LineRenderer.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vec3{0, 0, 0});
}

void LineRenderer::SetPosition(int index, Vec3 position) { At(positions_, index) = position; }

Vec3 LineRenderer::GetPosition(int index) const { return At(positions_, index); }

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vec3> out;
  out.reserve(positions_.size());
  for (Vec3 p : positions_) out.push_back(transform().TransformPoint(p));
  return out;
}

Bounds LineRenderer::WorldBounds() const {
  std::vector<Vec3> pts = WorldPositions();
  if (pts.empty()) return Bounds(transform().Position(), {0, 0, 0});
  Bounds b(pts[0], {0, 0, 0});
  for (Vec3 p : pts) b.Encapsulate(p);
  // Grown by the full width on each axis, twice what the strip reaches from its points, so a flat
  // or single-point line still has a box with thickness.
  b.extents += Vec3{width, width, width};
  return b;
}

}  // namespace engine
