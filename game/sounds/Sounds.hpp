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
// The level's horror bed, a seamless loop: a low drone that swells and
// sinks, a draught of dark noise and far-off creaks; the second form has a
// slow heartbeat under it, for levels that want one.
engine::ClipRef AmbienceBed();
engine::ClipRef AmbienceBedWithHeartbeat();
// The pause screen's music: a soft phrase of a few notes in A minor over a
// low A, as long as PauseMusicSeconds(), made to be started again at once.
engine::ClipRef PauseMusic();
float PauseMusicSeconds();
// The escape timer stopping: two bright notes, a fifth apart.
engine::ClipRef TimerStop();
// The way out reached: a slow rising arpeggio that turns from A minor to
// A major, soft.
engine::ClipRef EscapeSting();
// A button pressed: a short, soft wooden tick.
engine::ClipRef ButtonClick();
// The items' sounds (ItemSounds.cpp).
// Wooden cupboard doors swinging open, and knocking shut.
engine::ClipRef CabinetOpen();
engine::ClipRef CabinetClose();
// A bright two-note chime: something found, something kept.
engine::ClipRef Pickup();
// A soft rustle of the inventory's pouch.
engine::ClipRef PouchRustle();
// A quick ratchet of a pair of the candy lock turning.
engine::ClipRef LockFlip();
// The lock's bolt springing back with a metallic clunk.
engine::ClipRef LockClick();
// Tick and tock of a clock, one second long, to loop.
engine::ClipRef ClockTick();
// A long, heavy creak of the exit door, ending in a thud against the wall.
engine::ClipRef ExitDoorOpen();
// The jump scare: a screaming cluster of clashing tones over a burst of
// noise and a low blow.
engine::ClipRef ScareSting();
// Item pop-ups: two soft notes for a find, a falling pair for nothing.
engine::ClipRef PopUpChime();
engine::ClipRef EmptyThud();
}  // namespace sounds
