#pragma once
// Turns an object about one local axis to an angle over scaled time. The
// angle is where the turn ends, not an amount added: the turn goes from the
// last angle reached (kept between turns, never reset) to the new one. The
// local rotation is replaced by `axis` x angle as Euler angles.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class Transform;
}

class TransformRotate : public engine::Component {
 public:
  // Turn with the values below each time the component is enabled.
  bool autoRun = false;
  engine::Ref<engine::Transform> target;
  engine::Vec3 axis{0, 0, 1};
  // Degrees to end at.
  float rotateAmount = 360;
  // Scaled seconds.
  float rotateDuration = 0.5f;

  // Start one more turn and return; a turn already running goes on too.
  void Rotate();
  void Rotate(float amount, float duration);

  float Angle() const { return angle; }

  void OnEnable() override;

 private:
  engine::Routine Turn(float amount, float duration);
  float angle = 0;
};
