#pragma once
// Interface sounds go through the shared pool of one-shot sources, so a
// click is heard however many screens are open and survives a scene load.
#include "game/foundation/SFX.hpp"

namespace ui {

// Plays `sfx` on a free source of the sound manager; a record without
// clips, or a level without a sound manager (tools, some tests), plays
// nothing.
void PlayClick(const SFX& sfx);

}  // namespace ui
