#pragma once
// The layers of the level's colliders.
#include "engine/physics/LayerMask.hpp"

namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = engine::kIgnoreRaycastLayer;  // trigger volumes
inline constexpr int Ground = 8;      // floors: the cell under a position
inline constexpr int Walls = 9;       // walls and door frames
inline constexpr int DoorLeaves = 10; // kept out of the navigation mesh
inline constexpr int Player = 11;
inline constexpr int Enemy = 12;
inline constexpr int Posts = 13;      // round door posts: walked round, kept out of the navigation mesh
inline constexpr int FloorArt = 14;   // drawn on the floor, seen only from above the level
}  // namespace layers
