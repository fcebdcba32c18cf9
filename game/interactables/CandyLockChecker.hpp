#pragma once
// One numbered place of the candy lock. It tells by rays what lies on it:
// nothing between the checker and its place means empty; the candy right
// under it, if any, fits when its time value is the place's number.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

class CandyLockChecker : public engine::Component {
 public:
  // Where a candy is set into this place; below the checker.
  engine::Ref<engine::Transform> slotPlace;
  // The place's number: a candy belongs here when its timeIndex equals it.
  int index = 0;
  // Length of the downward test ray.
  float checkDistance = 0.15f;

  bool IsEmpty() const;
  bool IsEqual() const;
};
