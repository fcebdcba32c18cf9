#pragma once
// Marks a close-up camera (the candy lock's, a clock's). While its object
// is active the player counts as blind (PlayerMovement::IsBlind) and the
// screen effects drop to their clear view mode.
//
// With two close-ups active at once, disabling either clears the flag: the
// flag is the last writer's, not a count.
//
// Raises MissingReference when enabled or disabled with no player or no
// post-processing in the level.
#include "engine/core/Component.hpp"

class ViewCamera : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
