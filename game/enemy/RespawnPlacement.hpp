#pragma once
// Where the enemy comes back after a respawn: a cell of a room other than
// the player's, and, when the level asks for it, at least `leastCells`
// steps away from the player's cell by the way the player would walk
// (through passages and doors, open or shut), so that nothing waits behind
// the first door. When no cell is that far, the farthest cells of the
// other rooms serve; in a maze of one room, its farthest cells.
#include <cstdint>
#include <vector>

#include "engine/math/Math.hpp"

class MazeCell;
class MazeRoom;

// Steps from `from` to each cell reachable from it, by cell; cells that
// cannot be reached are left out.
std::vector<std::pair<MazeCell*, int32_t>> WalkingSteps(MazeCell& from);

// The cell the player stands on: the one under its feet, or, when the
// ground ray finds none (between floors, over a hidden room), the cell
// whose centre is nearest. None only for a maze without cells.
MazeCell* CellNear(const std::vector<MazeRoom*>& rooms, MazeCell* under, engine::Vec3 position);

// One integer draw from the shared generator among the cells that fit.
MazeCell* PickRespawnCell(const std::vector<MazeRoom*>& rooms, MazeCell& playerCell, int32_t leastCells);
