#pragma once
// The game's sounds, made at start-up from a few lines of synthesis (no
// sample files to ship). Each is made once and shared.
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace sounds {
engine::ClipRef DoorOpen();
engine::ClipRef DoorClose();
// Soft thuds of the player's feet, a little different each, played in turn.
const std::vector<engine::ClipRef>& Steps();
// Heavier, harder footfalls of something running.
const std::vector<engine::ClipRef>& RunningSteps();
}  // namespace sounds
