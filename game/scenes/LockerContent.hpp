#pragma once
// Lockers, hide spots, the hidden player's view and the enemy's room
// detector, for both level scenes.
//
// A locker stands in a cell with its back to one of the cell's walls and
// its door facing into the cell; the cell's `locker` names it. A laid-out
// level lists its lockers (layout.lockers). A grown maze gets one in each
// room of three cells or more, in the room's most walled-in cell without a
// door (a dead end, else a corner, else a cell by a wall), its back to a
// wall across from an opening; they are placed before the navigation
// meshes are built, so the meshes go round them. Every room gets a hide
// spot in its first corner (two walls meeting) whose cell holds nothing to
// use (no locker, cabinet or lock): place them once the rest is in.
#include "engine/core/Template.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Math.hpp"
#include "game/level/LevelFile.hpp"
#include "game/foundation/MazeDirection.hpp"

class Locker;
class Maze;
class MazeCell;
class RipperAI;

// A locker in `cell` with its back to the wall on `side`, named by the cell.
Locker& PlaceLocker(const LockerValues& values, MazeCell& cell, MazeDirection side);
// The lockers of the level's layout.
void FurnishLaidOutMaze(Maze& maze, const LevelData& level);
// The grown maze's template, with lockers once the maze is whole and the
// rest of its furnishing is in; no locker goes into the cell that holds
// `keepClear` (where the player stands) or one that holds something to use.
engine::Template<Maze> FurnishedWhenGrown(const engine::Template<Maze>& maze, const LockerValues& values,
                                          engine::Vec3 keepClear);
// A hide spot in every room of the maze.
void AddHideSpots(Maze& maze);
// The grown maze's template, with hide spots after the rest of its
// furnishing: wrap it last.
engine::Template<Maze> WithHideSpots(const engine::Template<Maze>& maze);
// Darkens the edges of the screen, with the slats of a locker door, while
// the player hides. Under the HUD: build it before the HUD.
void BuildHidingView(engine::World& w, engine::Transform& canvas);
// The enemy's meshes hidden over rooms the player has not opened.
void AddRoomDetector(engine::World& w, RipperAI& ai);
