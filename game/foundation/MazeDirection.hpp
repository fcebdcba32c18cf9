#pragma once
// The four sides of a cell and what each means on the grid and in the world.
// The values index every per-side table, a cell's edges included, and
// North, East, South, West is the order of every loop over a cell's sides.
//
// MazeDirections raises engine::IndexOutOfRange for a direction outside
// 0..3 wherever it looks one up in a table.
#include <cstdint>

#include "engine/math/Math.hpp"
#include "game/foundation/IntVector2.hpp"

enum class MazeDirection : int32_t { North = 0, East = 1, South = 2, West = 3 };

class MazeDirections {
 public:
  MazeDirections() = delete;

  static constexpr int32_t Count = 4;

  // One integer draw in [0, Count) from the shared generator.
  static MazeDirection RandomValue();

  static MazeDirection GetOpposite(MazeDirection direction);
  // The turns count round without looking anything up, so they never raise.
  static MazeDirection GetNextClockwise(MazeDirection direction);
  static MazeDirection GetNextCounterclockwise(MazeDirection direction);
  // The grid step to the neighbouring cell on that side.
  static IntVector2 ToIntVector2(MazeDirection direction);
  // The turn about +y that brings the forward axis (+z) onto that side: cell
  // edges are modelled facing North and placed with it.
  static engine::Quat ToRotation(MazeDirection direction);
};
