#include "game/scenes/ItemPlacement.hpp"

#include <deque>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Random.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/maze/MazeRoom.hpp"

MazeCell& CellAt(const Maze& maze, IntVector2 c) {
  // A grown maze has its grid; a laid-out one only its rooms' cells.
  if (!maze.cells.empty()) {
    if (MazeCell* cell = maze.GetCell(c)) return *cell;
  }
  for (const auto& room : maze.rooms) {
    for (const auto& cell : room->cells) {
      if (cell->coordinates == c) return *cell;
    }
  }
  throw engine::MissingReference("The maze has no cell " + std::to_string(c.x) + ", " + std::to_string(c.z) + ".");
}

namespace {

bool IsWall(const MazeCell& cell, MazeDirection d) { return dynamic_cast<MazeWall*>(cell.GetEdge(d)) != nullptr; }

}  // namespace

ItemPlacement PlanGrownItems(const Maze& maze, IntVector2 start, int cabinets) {
  ItemPlacement plan;
  plan.start = start;
  const IntVector2 size = maze.size;
  // Steps from the start through passages and doors.
  std::vector<std::vector<int>> steps(static_cast<std::size_t>(size.x), std::vector<int>(static_cast<std::size_t>(size.z), -1));
  std::deque<IntVector2> open{start};
  steps[static_cast<std::size_t>(start.x)][static_cast<std::size_t>(start.z)] = 0;
  while (!open.empty()) {
    const IntVector2 c = open.front();
    open.pop_front();
    MazeCell& cell = CellAt(maze, c);
    for (int d = 0; d < MazeDirections::Count; ++d) {
      const auto dir = static_cast<MazeDirection>(d);
      MazeCellEdge* edge = cell.GetEdge(dir);
      if (!edge || IsWall(cell, dir) || !edge->otherCell) continue;
      const IntVector2 n = edge->otherCell->coordinates;
      int& s = steps[static_cast<std::size_t>(n.x)][static_cast<std::size_t>(n.z)];
      if (s >= 0) continue;
      s = steps[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.z)] + 1;
      open.push_back(n);
    }
  }
  // The exit: the farthest border cell, without a locker, with a second
  // wall for the lock.
  int best = -1;
  for (int32_t x = 0; x < size.x; ++x) {
    for (int32_t z = 0; z < size.z; ++z) {
      const IntVector2 c(x, z);
      const int s = steps[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
      if (s <= best) continue;
      MazeCell& cell = CellAt(maze, c);
      // A locker's cell has no room for the lock and the door beside it.
      if (cell.locker) continue;
      for (int d = 0; d < MazeDirections::Count; ++d) {
        const auto out = static_cast<MazeDirection>(d);
        if (maze.ContainsCoordinates(c + MazeDirections::ToIntVector2(out))) continue;
        for (int e = 0; e < MazeDirections::Count; ++e) {
          const auto wall = static_cast<MazeDirection>(e);
          if (e == d || !IsWall(cell, wall) || s <= best) continue;
          best = s;
          plan.exit = {c, out};
          plan.lock = {c, wall};
        }
      }
    }
  }
  if (best < 0) throw engine::InvalidOperation("The maze has no border cell for an exit and its lock.");
  // Cabinets: rooms in turn, a random cell with a wall in each.
  std::vector<std::vector<bool>> used(static_cast<std::size_t>(size.x), std::vector<bool>(static_cast<std::size_t>(size.z), false));
  used[static_cast<std::size_t>(start.x)][static_cast<std::size_t>(start.z)] = true;
  used[static_cast<std::size_t>(plan.exit.cell.x)][static_cast<std::size_t>(plan.exit.cell.z)] = true;
  auto& random = engine::Random::Shared();
  std::vector<MazeRoom*> rooms = maze.GetRooms();
  // Round after round until enough or no room has a free spot left: a
  // maze of few rooms (one, with no doors) fills its cells one a round.
  for (bool placed = true; placed && static_cast<int>(plan.cabinets.size()) < cabinets;) {
    placed = false;
    for (MazeRoom* room : rooms) {
      if (static_cast<int>(plan.cabinets.size()) >= cabinets) break;
      std::vector<LevelLayout::WallSpot> spots;
      for (const auto& cell : room->cells) {
        const IntVector2 c = cell->coordinates;
        if (used[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.z)] || cell->locker) continue;
        for (int d = 0; d < MazeDirections::Count; ++d) {
          if (IsWall(*cell, static_cast<MazeDirection>(d))) spots.push_back({c, static_cast<MazeDirection>(d)});
        }
      }
      if (spots.empty()) continue;
      const auto pick = spots[static_cast<std::size_t>(random.Range(0, static_cast<int>(spots.size())))];
      used[static_cast<std::size_t>(pick.cell.x)][static_cast<std::size_t>(pick.cell.z)] = true;
      plan.cabinets.push_back(pick);
      placed = true;
    }
  }
  return plan;
}
