/*
 * Turns key presses into whole-cell steps and quarter turns: a key picks a direction relative to
 * the faced one, and a step reaches SetLocation only when the edge there is a passage leading to
 * another cell.
 */
#include "game/player/Player.hpp"

#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeCellEdge.hpp"

namespace {

// Adds quarter turns to the right, wrapping at Count. A left turn is passed as 3, not -1, since %
// keeps a negative sign: with four directions, 0 + 3 gives 3 and 3 + 1 gives 0.
MazeDirection Turned(MazeDirection direction, int quarterTurns) {
  return static_cast<MazeDirection>((static_cast<int>(direction) + quarterTurns) % MazeDirections::Count);
}

bool Down(engine::Key a, engine::Key b) { return engine::Input::GetKeyDown(a) || engine::Input::GetKeyDown(b); }

}  // namespace

void Player::SetLocation(MazeCell& cell) {
  if (MazeCell* previous = currentCell_.Get()) previous->OnPlayerExited();
  currentCell_ = cell;
  transform().SetLocalPosition(cell.transform().LocalPosition());
  cell.OnPlayerEntered();
}

void Player::Move(MazeDirection direction) {
  MazeCell* cell = currentCell_.Get();
  if (cell == nullptr) return;
  // The cast yields null for a null edge as well as for a wall, so one test covers both.
  auto* passage = dynamic_cast<MazePassage*>(cell->GetEdge(direction));
  if (passage == nullptr) return;
  MazeCell* next = passage->otherCell.Get();
  if (next != nullptr) SetLocation(*next);
}

void Player::Look(MazeDirection direction) {
  transform().SetLocalRotation(MazeDirections::ToRotation(direction));
  currentDirection_ = direction;
}

void Player::Update() {
  using engine::Key;
  if (Down(Key::W, Key::Up)) {
    Move(currentDirection_);
  } else if (Down(Key::D, Key::Right)) {
    Move(Turned(currentDirection_, 1));
  } else if (Down(Key::S, Key::Down)) {
    Move(MazeDirections::GetOpposite(currentDirection_));
  } else if (Down(Key::A, Key::Left)) {
    Move(Turned(currentDirection_, 3));
  } else if (engine::Input::GetKeyDown(Key::Q)) {
    Look(Turned(currentDirection_, 3));
  } else if (engine::Input::GetKeyDown(Key::E)) {
    Look(Turned(currentDirection_, 1));
  }
}
