#pragma once
// One rotating pair of the candy lock. Flipping it finds the two candies
// beside its pivot, hangs them under the pivot and turns it half a turn
// about its local z axis, which swaps the candies' places. The pivot's
// angle only grows, a whole multiple of 180 between flips.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

class CandyLock;

class CandyLockSlot : public engine::Component {
 public:
  engine::Ref<CandyLock> candyLock;
  // Length of the sideways rays that find the two candies.
  float checkDistance = 0.25f;
  // Seconds for one half turn.
  float flipDuration = 1;
  engine::Ref<engine::Transform> pivot;

  // Finds the candies and starts the half turn.
  void FlipCandies();
  float Angle() const { return angle; }

  // The test key F flips every slot at once, with no sound and no refusal.
  void Update() override;

 private:
  void UpdateCandyes();
  engine::Routine Flip();

  engine::Ref<engine::Transform> leftCandy;
  engine::Ref<engine::Transform> rightCandy;
  float angle = 0;
};
