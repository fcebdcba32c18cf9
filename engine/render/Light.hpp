#pragma once
// A light of the scene while it is enabled and active. Directional lights
// shine along the object's forward (+z) axis; spot lights from its position
// along forward within a cone; point lights all round, fading to nothing at
// `range`. Only the brightest few lights near the camera take part in a
// frame (RenderSystem::kMaxLights), directional ones first.
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  // Full opening of a spot light's cone, in degrees.
  float spotAngle = 30.0f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
