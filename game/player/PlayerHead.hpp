#pragma once
// Keeps its object at the head's height above the body: each frame it moves
// to (x of `body`, y of `trackBone`, z of `body`), in world space. The
// animated head bone bobs and sways; following only its height keeps the
// head (and what hangs off it, such as the collider the enemy looks for)
// over the body's footprint.
//
// Both references are the scene's and set by the level builder; a missing
// one ends that frame's update with MissingReference.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

#include "engine/core/Transform.hpp"

class PlayerHead : public engine::Component {
 public:
  // The bone whose height is followed.
  engine::Ref<engine::Transform> trackBone;
  // The body whose horizontal position is followed.
  engine::Ref<engine::Transform> body;

  void Update() override;

 private:
  engine::Vec3 position_{0, 0, 0};
};
