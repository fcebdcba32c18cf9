#pragma once
// The hints of the candy puzzle, and other things worth a close look.
//
// A Clock's minute hand points at its candy's time and its hint arrow wears
// the candy's colour. Standing in front of a clock or a ViewObject shows
// the look button; while it is held, the object's close-up camera is on.
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "game/interactables/Interactable.hpp"

namespace engine {
class MeshRenderer;
struct Sprite;
}  // namespace engine
class Cabinet;
class Candy;
class PlayerMovement;

// The look-button behaviour both share: the button while the player faces
// the object's front (below 75 degrees), the close-up while it is held.
class LookTarget : public Interactable {
 public:
  // The close-up camera (a view camera).
  engine::Ref<engine::SceneObject> viewCamera;

  // On the cabinet's place, 0.1 above it, facing its way.
  void SetPosition(const Cabinet& cabinet);
  PlayerMovement* Player() const { return player.Get(); }

  void Awake() override;
  void Update() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  engine::Ref<engine::Transform> tform;
};

class Clock : public LookTarget {
 public:
  // Left as the level sets it.
  engine::Ref<engine::Transform> hours;
  // Turns about its local up axis.
  engine::Ref<engine::Transform> minutes;
  // The minute hand's angle for each time value; entry k - 1 is value k.
  std::vector<float> hintDegrees;
  engine::Ref<engine::MeshRenderer> hintArrow;
  // What it was dealt: the picture of the candy whose time it tells, and
  // that time (0 before the deal).
  std::shared_ptr<engine::Sprite> candyIcon;
  int timeValue = 0;

  void SetCandyTime(const Candy& candy);
  // Raises an error when time_index is below 1 or past the hint table.
  void SetupClockHint(int time_index);
};

class ViewObject : public LookTarget {};
