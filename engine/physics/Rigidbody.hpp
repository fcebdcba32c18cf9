#pragma once
// A 3-D body marker. There are no dynamics: a Rigidbody never falls or
// bounces, it only marks its object's colliders (and those below it) as
// moving, so that they take part in trigger overlaps. `isKinematic` is kept
// for the content's sake: kinematic or not, the body is moved by code.
#include "engine/core/Component.hpp"

namespace engine {

class Rigidbody : public Component {
 public:
  bool isKinematic = true;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
