#pragma once
// Frames per second of real time in a corner of the screen, counted over
// half a second so that the figure can be read.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Text;
}

class FrameRateReadout : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  // Real seconds over which frames are counted.
  float window = 0.5f;

  void OnEnable() override;
  void Update() override;

 private:
  int frames_ = 0;
  float elapsed_ = 0;
};
