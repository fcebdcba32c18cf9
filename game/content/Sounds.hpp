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
// A low, breathy laugh in falling bursts; long ones and short ones.
const std::vector<engine::ClipRef>& Laughs();
const std::vector<engine::ClipRef>& ShortLaughs();
// A locker's sheet-metal door on its wooden frame: a latch click, a ring
// and a squeaking hinge on opening; a slam, a ring and the latch on closing.
const std::vector<engine::ClipRef>& LockerOpen();
const std::vector<engine::ClipRef>& LockerClose();
// A low beating drone that loops seamlessly under a chase.
engine::ClipRef ChaseDrone();
}  // namespace sounds
