#pragma once
// A maze of 1-unit cells as navigation geometry, for tests and benchmarks:
// floor boxes 1 x 0.1 x 1 with their tops at y = 0, and walls 1 high and
// 0.1 thick on every side that a random spanning tree leaves closed.
// Cell (x, z) is centred on (x + 0.5, 0, z + 0.5).
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine/navigation/NavMeshGeometry.hpp"

namespace mazetest {

struct Maze {
  int size = 0;
  // open[x][z][0]: passage east to (x + 1, z); [1]: passage north to (x, z + 1).
  std::vector<std::vector<std::array<bool, 2>>> open;

  static engine::Vec3 CellCenter(int x, int z) {
    return engine::Vec3{static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(z) + 0.5f};
  }
};

// Depth-first carving: every cell is reachable and there is exactly one way
// between any two cells.
inline Maze GenerateMaze(int n, unsigned seed) {
  Maze maze;
  maze.size = n;
  maze.open.assign(n, std::vector<std::array<bool, 2>>(n, {false, false}));
  std::vector<std::vector<bool>> seen(n, std::vector<bool>(n, false));
  std::mt19937 rng(seed);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0][0] = true;
  while (!stack.empty()) {
    auto [x, z] = stack.back();
    std::vector<std::pair<int, int>> next;
    const int dx[4] = {1, -1, 0, 0}, dz[4] = {0, 0, 1, -1};
    for (int d = 0; d < 4; ++d) {
      int nx = x + dx[d], nz = z + dz[d];
      if (nx >= 0 && nz >= 0 && nx < n && nz < n && !seen[nx][nz]) next.push_back({nx, nz});
    }
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    auto [nx, nz] = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)];
    if (nx != x) maze.open[std::min(x, nx)][z][0] = true;
    else maze.open[x][std::min(z, nz)][1] = true;
    seen[nx][nz] = true;
    stack.push_back({nx, nz});
  }
  return maze;
}

// Every cell closed on all four sides; open passages with Open.
inline Maze ClosedMaze(int n) {
  Maze maze;
  maze.size = n;
  maze.open.assign(n, std::vector<std::array<bool, 2>>(n, {false, false}));
  return maze;
}

// Opens the passage from (x, z) to the cell east of it, or north of it.
inline void OpenEast(Maze& maze, int x, int z) { maze.open[x][z][0] = true; }
inline void OpenNorth(Maze& maze, int x, int z) { maze.open[x][z][1] = true; }

// Every passage of the block of cells [x0, x1] x [z0, z1] open: a room.
inline void OpenRoom(Maze& maze, int x0, int z0, int x1, int z1) {
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      if (x < x1) OpenEast(maze, x, z);
      if (z < z1) OpenNorth(maze, x, z);
    }
}

struct Box {
  engine::Vec3 center;
  engine::Vec3 size;
};

// The walls: the outer ones and those on every closed inner side.
inline std::vector<Box> Walls(const Maze& maze) {
  std::vector<Box> walls;
  const int n = maze.size;
  auto wallX = [&](int x, int z) {  // along x at z, spanning [x, x + 1]
    walls.push_back({{static_cast<float>(x) + 0.5f, 0.5f, static_cast<float>(z)}, {1.0f, 1.0f, 0.1f}});
  };
  auto wallZ = [&](int x, int z) {  // along z at x, spanning [z, z + 1]
    walls.push_back({{static_cast<float>(x), 0.5f, static_cast<float>(z) + 0.5f}, {0.1f, 1.0f, 1.0f}});
  };
  for (int x = 0; x < n; ++x) {
    for (int z = 0; z < n; ++z) {
      if (x == 0) wallZ(0, z);
      if (z == 0) wallX(x, 0);
      if (x == n - 1 || !maze.open[x][z][0]) wallZ(x + 1, z);
      if (z == n - 1 || !maze.open[x][z][1]) wallX(x, z + 1);
    }
  }
  return walls;
}

inline engine::NavMeshGeometry MazeToGeometry(const Maze& maze) {
  engine::NavMeshGeometry g;
  for (int x = 0; x < maze.size; ++x)
    for (int z = 0; z < maze.size; ++z)
      g.AddBox(Maze::CellCenter(x, z) + engine::Vec3{0, -0.05f, 0}, {1.0f, 0.1f, 1.0f});
  for (const Box& w : Walls(maze)) g.AddBox(w.center, w.size);
  return g;
}

// Horizontal distance from a point to the nearest wall's box.
inline float DistanceToWalls(const std::vector<Box>& walls, engine::Vec3 p) {
  float best = 1e9f;
  for (const Box& w : walls) {
    float dx = std::max(0.0f, std::fabs(p.x - w.center.x) - w.size.x * 0.5f);
    float dz = std::max(0.0f, std::fabs(p.z - w.center.z) - w.size.z * 0.5f);
    best = std::min(best, std::sqrt(dx * dx + dz * dz));
  }
  return best;
}

}  // namespace mazetest
