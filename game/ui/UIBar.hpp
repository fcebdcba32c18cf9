#pragma once
// A fill bar: the cabinet's hold-to-open progress.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Image;
}

class UIBar : public engine::Component {
 public:
  // Drawn as a fill: it shows the given fraction of itself.
  engine::Ref<engine::Image> image;

  // 0 empty, 1 full; values outside are taken within [0, 1].
  void SetProgress(float value);
};
