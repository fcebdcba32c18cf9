#pragma once
// The cell of the level's maze at grid coordinates (x, z), hidden or not.
#include "engine/core/Error.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/maze/Maze.hpp"

inline MazeCell& CellAt(int x, int z) {
  for (MazeCell* c : Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true)) {
    if (c->coordinates == IntVector2(x, z)) return *c;
  }
  throw engine::MissingReference("no cell [" + std::to_string(x) + ", " + std::to_string(z) + "]");
}
