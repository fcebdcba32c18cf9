#pragma once
// A keyboard-driven marker that walks the maze a whole cell at a time and
// faces one of the four grid directions. It does not use the character
// controller: a step puts it straight onto the next cell, and only through
// a passage (doors included).
//
// Keys, tested in this order, each for having gone down this frame; the
// first that matches acts alone:
//   W / Up     step forward        D / Right  step right
//   S / Down   step back           A / Left   step left
//   Q          turn left           E          turn right
//
// It owns nothing; the cell it stands in belongs to the maze. Until
// SetLocation has placed it, steps do nothing while turns still work.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "game/foundation/MazeDirection.hpp"

class MazeCell;

class Player : public engine::Component {
 public:
  // Leaves the current cell (its exit notification), stands on `cell` at
  // its local position and enters it.
  void SetLocation(MazeCell& cell);
  // Steps through the edge on that side when it is a passage; a wall or a
  // missing edge leaves everything as it is.
  void Move(MazeDirection direction);
  // Faces `direction`.
  void Look(MazeDirection direction);

  MazeCell* CurrentCell() const { return currentCell_.Get(); }
  MazeDirection CurrentDirection() const { return currentDirection_; }

  void Update() override;

 private:
  engine::Ref<MazeCell> currentCell_;
  MazeDirection currentDirection_ = MazeDirection::North;
};
