#pragma once
// One square cell of the maze: its grid position, its room, its four sides.
#include <array>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/IntVector2.hpp"
#include "game/foundation/MazeDirection.hpp"

class MazeCellEdge;
class MazeRoom;
class Locker;

class MazeCell : public engine::Component {
 public:
  IntVector2 coordinates{0, 0};
  engine::Ref<MazeRoom> room;
  std::array<engine::Ref<MazeCellEdge>, 4> edges{};
  int32_t initializedEdgeCount = 0;
  // Designer-set: the locker standing in this cell.
  engine::Ref<Locker> locker;

  // The world position of the cell (the centre of its floor).
  engine::Vec3 Position() const;
  bool IsFullyInitialized() const { return initializedEdgeCount == 4; }
  // One draw; the n-th empty side in North, East, South, West order.
  // Raises InvalidOperation when all four sides are set.
  MazeDirection RandomUninitializedDirection() const;
  // Joins `room`, then the floor (the first child's renderer) takes the
  // room's floor material.
  void Initialize(MazeRoom& room);
  MazeCellEdge* GetEdge(MazeDirection direction) const;
  void SetEdge(MazeDirection direction, MazeCellEdge& edge);
  // Active in the hierarchy and with a locker.
  bool IsLockerRoot() const;
  // The cells behind passages and doors, in direction order, each once.
  std::vector<MazeCell*> GetNeighbourCells() const;
  // Raises IndexOutOfRange when there is no cell to choose from.
  MazeCell& GetRandomNeighbourCell(bool include_current) const;
  // Of the neighbour cells, the one farthest from `from_position` (the later
  // in direction order among equals). Raises IndexOutOfRange without one.
  MazeCell& GetFarestNeighbourCell(engine::Vec3 from_position) const;
  void Show();
  void Hide();
  void OnPlayerEntered();
  void OnPlayerExited();
};
