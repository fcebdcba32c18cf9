#pragma once
// The maze's templates: cell with its floor, passage, door, wall variants,
// room and the maze itself, dressed with the level's room settings.
#include "engine/core/Template.hpp"
#include "game/level/LevelFile.hpp"
#include "game/maze/Maze.hpp"

struct MazeTemplates {
  engine::Template<MazeCell> cell;
  engine::Template<MazePassage> passage;
  engine::Template<MazeDoor> door;
  std::vector<engine::Template<MazeWall>> walls;  // in the level's variant order
  engine::Template<MazeRoom> room;
  std::vector<MazeRoomSettings> roomSettings;
  // The maze with the templates and the level's values; no cells yet.
  engine::Template<Maze> maze;
};

MazeTemplates MakeMazeTemplates(const LevelData& level);

// Builds a laid-out maze from the level's layout: the objects and links that
// growing one makes, without the grid.
Maze& BuildLaidOutMaze(const MazeTemplates& templates, const LevelData& level);
