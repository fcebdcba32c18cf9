#pragma once
// The finished maze as JSON, for sharing and checking mazes: the seed, the
// size, the rooms with their cells in joining order, and every cell with its
// room, world position and four edges (North, East, South, West).
#include <string>

class Maze;

std::string DumpMaze(const Maze& maze, int32_t seed);
