#pragma once
// The sides of a cell. Every side between two cells is two edge objects, one
// owned by each cell and facing that cell's direction; a border side is a
// wall with no other cell.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "game/foundation/MazeDirection.hpp"

class MazeCell;

class MazeCellEdge : public engine::Component {
 public:
  engine::Ref<MazeCell> cell;
  engine::Ref<MazeCell> otherCell;  // empty for a wall on the border
  MazeDirection direction = MazeDirection::North;

  // Stores the fields, takes the cell's edge slot and sits at the cell's
  // centre turned towards `direction` (edges are modelled facing North).
  virtual void Initialize(MazeCell& cell, MazeCell* otherCell, MazeDirection direction);
  virtual void OnPlayerEntered() {}
  virtual void OnPlayerExited() {}
};

// An open side.
class MazePassage : public MazeCellEdge {};

// A closed side; `wall` is the visible piece that takes the room's wall
// material.
class MazeWall : public MazeCellEdge {
 public:
  engine::Ref<engine::Transform> wall;

  void Initialize(MazeCell& cell, MazeCell* otherCell, MazeDirection direction) override;
};

// Marks a wall piece; no behaviour.
class Wall : public engine::Component {};
