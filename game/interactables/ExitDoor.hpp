#pragma once
// The door behind the candy lock. Open(duration) swings its hinge to
// openAngle at a constant rate, wherever the player is; behind it lies the
// trigger volume tagged "Exit". The test key O opens it in half a second.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/SFX.hpp"

namespace engine {
class Collider;
class LineRenderer;
}  // namespace engine

class ExitDoor : public engine::Component {
 public:
  // Turns about its local up axis.
  engine::Ref<engine::Transform> hinge;
  // Degrees, when open.
  float openAngle = 0;
  SFX openSFX;

  // Every call plays the sound and starts its own swing; the door ends at
  // openAngle either way. With a duration of 0 or less it does not move.
  void Open(float duration);
  float Angle() const { return angle; }

  void Update() override;

 private:
  engine::Routine OpenDoor(float duration);
  float angle = 0;
};

// Props with no effect on play.

// A balloon on a string tied ropeLength below the component's position.
class Balloon : public engine::Component {
 public:
  engine::Ref<engine::Transform> baloon;
  engine::Ref<engine::LineRenderer> lineRenderer;
  float ropeLength = 0;

  void Update() override;
};

// A floor that writes the name of whatever touches it to the log.
class FakeFloor : public engine::Component {
 public:
  void OnTriggerStay(engine::Collider& other) override;
};
