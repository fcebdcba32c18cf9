#pragma once
// Debug lines: any code may add a line; the renderer draws this frame's lines
// when debug drawing is switched on, and nothing else reads them. Lines live
// until the end of the frame they were added in, so memory stays bounded even
// when nothing draws (headless runs).
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"

namespace engine {

struct DebugLine {
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
  Color color = Color::White();
};

class DebugDraw {
 public:
  static void Line(Vec3 from, Vec3 to, Color color = Color::White());
  static void Ray(Vec3 origin, Vec3 direction, Color color = Color::White()) {
    Line(origin, origin + direction, color);
  }
  // The lines added during the current frame.
  static const std::vector<DebugLine>& Lines();
  static void Clear();
};

}  // namespace engine
