#pragma once
// A fingerprint of the world's state that matters to a run: every scene
// object's placement and active flags (the state dump), the player's and the
// enemy's flags and timers, the inventory, the candy lock, the level's clock
// and lives, the escape timer and where the shared random generator stands.
// Two runs that behaved the same end with the same hash; floats enter
// exactly, so a difference in the last bit shows.
#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace app {

// The text the hash is taken of: the state dump, then one line per part of
// the game's own state.
std::string StateHashText(const engine::World& world);
// FNV-1a (64 bits) of that text.
uint64_t StateHash(const engine::World& world);
// The hash as 16 hexadecimal digits.
std::string StateHashHex(const engine::World& world);

}  // namespace app
