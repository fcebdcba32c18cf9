#pragma once
// The game's sounds, made at start-up from a few lines of synthesis (no
// sample files to ship). Each is made once and shared.
#include "engine/audio/AudioClip.hpp"

namespace sounds {
engine::ClipRef DoorOpen();
engine::ClipRef DoorClose();
}  // namespace sounds
