#pragma once
// Draws a strip of the given width through a list of points (world space,
// or the object's local space), turned to face the camera. Unlit.
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class LineRenderer : public Renderer {
 public:
  Color color = Color::White();
  float width = 0.05f;
  // Joins the last point back to the first.
  bool loop = false;
  // Points are world positions; otherwise local to the object's transform.
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New points start at the origin.
  void SetPositionCount(int count);
  // Raise IndexOutOfRange outside [0, positionCount()).
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
  const std::vector<Vec3>& positions() const { return positions_; }
  // The points in world space.
  std::vector<Vec3> WorldPositions() const;

  Bounds WorldBounds() const override;

 private:
  std::vector<Vec3> positions_ = std::vector<Vec3>(2, Vec3{0, 0, 0});
};

}  // namespace engine
