#pragma once
// Marks a close-up camera (the candy lock's, a clock's). While its object
// is active the player counts as blind (PlayerMovement::IsBlind) and the
// screen effects drop to their clear view mode.
//
// With two close-ups active at once, disabling either clears the flag: the
// flag is the last writer's, not a count.
//
// Raises MissingReference when enabled with no player or no
// post-processing in the level. Disabled, it restores what is still there:
// as a level is torn down the player and the effects may be gone first,
// and there is nothing left to restore.
#include "engine/core/Component.hpp"

class ViewCamera : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
