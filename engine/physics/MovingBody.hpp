#pragma once
// Marker base of components that move their object by code (the navigation
// agent derives from it). A collider on such an object, or below it, counts
// as moving, and trigger overlaps are only reported for pairs in which one
// side is a trigger and one side moves. CharacterController and Rigidbody
// count as moving bodies too.
//
// The physics world re-reads whether a collider moves when the collider's
// transform changes and whenever a moving body is enabled or disabled; a
// derived class that overrides OnEnable/OnDisable calls these versions too.
#include "engine/core/Component.hpp"

namespace engine {

class MovingBody : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
