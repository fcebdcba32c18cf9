#pragma once
// How a navigation mesh is built: the agent it is made for and the grid it
// is sampled on. Plain values, copied into the mesh that is built from them.
//
// The defaults fit the game's maze: 1-unit cells, walls 0.1 thick, a small
// enemy. The corridor between two walls is 0.9 wide; at a cell size of
// 0.075 the agent radius is exactly 2 cells, which leaves a walkable strip
// about 0.6 wide down every corridor. Halving the cell size costs four
// times the build time for little gain in a maze.
#include <cstdint>

namespace engine {

struct NavMeshBuildSettings {
  // ---- the agent
  float agentRadius = 0.15f;  // clearance kept from walls
  float agentHeight = 1.0f;   // headroom needed under ceilings
  float agentClimb = 0.2f;    // highest step walked up or down
  float agentSlope = 45.0f;   // steepest walkable surface, degrees

  // ---- the grid
  float cellSize = 0.075f;    // horizontal sample spacing
  float cellHeight = 0.025f;  // vertical sample spacing; mesh heights err by up to this
  // Width and depth of a tile, in cells (at most 255 with the border). Tiles
  // are built in parallel and rebuilt one by one when obstacles carve, so
  // smaller tiles make carving cheaper; larger ones lower the seams' cost.
  int tileSize = 64;
  // Largest deviation of the mesh outline from the sampled walls, in cells.
  float edgeMaxError = 1.3f;

  // ---- run time
  // Carving obstacles the mesh can hold at once.
  int maxObstacles = 1024;
  // Threads used to build tiles; 0 uses every hardware thread.
  int buildThreads = 0;
};

}  // namespace engine
