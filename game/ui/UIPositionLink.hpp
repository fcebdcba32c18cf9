#pragma once
// Keeps one interface element over another (a label over a moving icon),
// `offset` away in world space, while the followed element is active.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace engine {
class RectTransform;
}

class UIPositionLink : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::RectTransform> target;
  engine::Vec3 offset{0, 0, 0};

  void Update() override;
};
