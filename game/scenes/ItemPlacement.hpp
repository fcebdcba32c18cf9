#pragma once
// Where a level's items stand: the cabinets' walls, the lock's wall and the
// exit's side. A laid-out level lists them; a grown maze gets them planned
// here once it is whole.
#include <vector>

#include "game/level/LevelFile.hpp"

class Maze;
class MazeCell;

struct ItemPlacement {
  std::vector<LevelLayout::WallSpot> cabinets;
  LevelLayout::WallSpot lock;
  LevelLayout::Exit exit;
  // The player's cell, where the props go.
  IntVector2 start{0, 0};
};

// Places for a grown maze, drawn from the shared generator: the exit on the
// outer wall of a border cell as far from `start` as the maze allows, the
// lock on another wall of that cell, and `cabinets` cabinets against walls,
// one to a cell, spread over the rooms, none in the start or exit cell.
ItemPlacement PlanGrownItems(const Maze& maze, IntVector2 start, int cabinets);

// The cell at `c`: a grown maze has its grid, a laid-out one only its rooms'
// cells. Throws when the maze has no such cell.
MazeCell& CellAt(const Maze& maze, IntVector2 c);
