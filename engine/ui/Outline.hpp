#pragma once
// A copy of the graphic on the same object (text or image) drawn behind
// it in `effectColor`, shifted by `effectDistance` in the element's local
// units. Titles glitch by moving it about.
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class Outline : public Component {
 public:
  Vec2 effectDistance{1, -1};
  Color effectColor{0, 0, 0, 0.5f};
  // Multiply the copy's alpha by the graphic's own, so fading the graphic
  // fades its outline with it.
  bool useGraphicAlpha = true;
};

}  // namespace engine
