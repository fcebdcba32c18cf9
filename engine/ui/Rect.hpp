#pragma once
// An axis-aligned rectangle in the plane of an interface element: the
// bottom-left corner (x, y) and the size. Plain value; a negative size is
// kept as given (an element can be sized below zero) and contains nothing.
#include "engine/math/Math.hpp"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }

  // Edges included, so a point on the border of a button still hits it.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // The point at fractions (u, v) of the size from the bottom-left corner.
  Vec2 PointAt(Vec2 uv) const { return {x + uv.x * width, y + uv.y * height}; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
