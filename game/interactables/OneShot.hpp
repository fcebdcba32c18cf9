#pragma once
// Plays a sound effect on a free source of the level's one-shot pool, for
// the sounds that belong to no object of their own (the inventory, the
// lock, the exit door). Does nothing while the level has no pool.
#include "game/foundation/SFX.hpp"

void PlayOneShot(const SFX& sfx);
