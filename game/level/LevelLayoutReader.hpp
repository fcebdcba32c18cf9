#pragma once
// The parts of a level file that lay out its maze: the rooms' colours, the
// wall variants, and a laid-out level's rows, rooms, doors, lockers and
// items. ParseLevel (LevelFile.hpp) reads the rest; each raises
// LevelFileError.
#include "game/level/LevelFile.hpp"
#include "game/level/LevelReader.hpp"

void ReadRoomSettings(const LevelReader& top, LevelData& level);
void ReadWallVariants(const LevelReader& top, LevelData& level);
// `sizeGiven`: the file also names components.Maze.size, which the rows
// must then match.
void ReadLayout(const LevelReader& top, LevelData& level, bool sizeGiven);
