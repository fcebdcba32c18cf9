/*
 * Measures the maze by a breadth-first search over neighbouring cells and uses the step counts to
 * choose where the enemy returns. PickRespawnCell searches outward from the player's cell and
 * narrows the cells in turn, first by room, then by distance, before drawing one at random.
 * CellNear finds a starting cell even with no ground under the player.
 */
#include "game/enemy/RespawnPlacement.hpp"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>

#include "engine/core/Random.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"

std::vector<std::pair<MazeCell*, int32_t>> WalkingSteps(MazeCell& from) {
  std::vector<std::pair<MazeCell*, int32_t>> out;
  std::unordered_map<MazeCell*, int32_t> seen{{&from, 0}};
  std::deque<MazeCell*> open{&from};
  out.emplace_back(&from, 0);
  while (!open.empty()) {
    MazeCell* c = open.front();
    open.pop_front();
    const int32_t next = seen[c] + 1;
    for (MazeCell* n : c->GetNeighbourCells()) {
      // The insert fails for a cell already seen, so each cell is listed once. The queue runs in
      // order of distance, so the first count a cell gets is its shortest: in a row A, B, C,
      // starting at A gives 0, 1, 2.
      if (!seen.emplace(n, next).second) continue;
      out.emplace_back(n, next);
      open.push_back(n);
    }
  }
  return out;
}

MazeCell* CellNear(const std::vector<MazeRoom*>& rooms, MazeCell* under, engine::Vec3 position) {
  if (under) return under;
  MazeCell* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (MazeRoom* room : rooms) {
    for (const auto& c : room->cells) {
      const engine::Vec3 d = c->Position() - position;
      // Squared distance is enough for comparing; on a tie the earlier cell stays.
      const float flat = d.x * d.x + d.z * d.z;
      if (flat < bestDistance) {
        bestDistance = flat;
        best = c.Get();
      }
    }
  }
  return best;
}

MazeCell* PickRespawnCell(const std::vector<MazeRoom*>& rooms, MazeCell& playerCell, int32_t leastCells) {
  const MazeRoom* playerRoom = playerCell.room.Get();
  std::unordered_map<MazeCell*, int32_t> steps;
  for (auto [cell, n] : WalkingSteps(playerCell)) steps[cell] = n;
  // A cell that cannot be reached at all is as far as a cell can be.
  auto stepsTo = [&](MazeCell* c) {
    auto it = steps.find(c);
    return it == steps.end() ? std::numeric_limits<int32_t>::max() : it->second;
  };
  std::vector<MazeCell*> others, all;
  for (MazeRoom* room : rooms) {
    for (const auto& c : room->cells) {
      all.push_back(c.Get());
      if (room != playerRoom) others.push_back(c.Get());
    }
  }
  std::vector<MazeCell*>& pool = others.empty() ? all : others;
  if (pool.empty()) return nullptr;
  std::vector<MazeCell*> fit;
  for (MazeCell* c : pool) {
    if (stepsTo(c) >= leastCells) fit.push_back(c);
  }
  // With counts 3, 5, 5 and leastCells 8 nothing fits, so the draw is between the two cells at 5.
  if (fit.empty()) {
    int32_t farthest = 0;
    for (MazeCell* c : pool) farthest = std::max(farthest, stepsTo(c));
    for (MazeCell* c : pool) {
      if (stepsTo(c) == farthest) fit.push_back(c);
    }
  }
  const auto count = static_cast<int32_t>(fit.size());
  return fit[static_cast<std::size_t>(engine::Random::Shared().Range(0, count))];
}
