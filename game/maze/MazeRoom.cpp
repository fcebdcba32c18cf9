/*
 * Keeps a room's cells, switches their visibility and answers queries about cells, lockers and
 * neighbours. Hiding works either on the cells or on the listed renderers alone, and one flag
 * records the last switch of either kind. Random picks draw from the shared generator, so each one
 * advances the sequence its other users see.
 */
#include "game/maze/MazeRoom.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/navigation/NavMeshObstacle.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeDoor.hpp"

using engine::Random;

void MazeRoom::Add(MazeCell& cell) {
  cell.room = *this;
  cells.push_back(cell);
}

// Afterwards the cells name this room as theirs, although the other room still lists them.
void MazeRoom::Assimilate(MazeRoom& other) {
  // Copy first: assimilating a room into itself must not loop.
  std::vector<engine::Ref<MazeCell>> taken = other.cells;
  for (auto& c : taken) Add(*c);
}

void MazeRoom::Enable() {
  for (auto& c : cells) c->Show();
}

void MazeRoom::Disable() {
  for (auto& c : cells) c->Hide();
}

void MazeRoom::ShowGraphics() {
  for (auto& r : renderers) r->SetEnabled(true);
}

void MazeRoom::HideGraphics() {
  for (auto& r : renderers) r->SetEnabled(false);
}

// Undo a Hide with the same mode: the graphics-only path touches the renderers and never calls
// Show on the cells. Calling Enable or ShowGraphics directly leaves isHidden_ as it was.
void MazeRoom::Show(bool graphics_only) {
  if (graphics_only) {
    ShowGraphics();
  } else {
    Enable();
  }
  isHidden_ = false;
}

void MazeRoom::Hide(bool graphics_only) {
  if (graphics_only) {
    HideGraphics();
  } else {
    Disable();
  }
  isHidden_ = true;
}

MazeCell& MazeRoom::GetRandomCell() const {
  int32_t i = Random::Shared().Range(0, static_cast<int32_t>(cells.size()));
  return *engine::At(cells, i);
}

MazeCell& MazeRoom::GetRandomCellExcept(const MazeCell* ignore_cell) const {
  // A room whose every cell is the ignored one has nothing else to give:
  // answer that cell after one draw rather than draw for ever.
  bool other = std::any_of(cells.begin(), cells.end(), [&](const auto& c) { return c.Get() != ignore_cell; });
  // Rejected draws count too: with four distinct cells about one draw in four is thrown away, so
  // the number of draws varies.
  for (;;) {
    MazeCell& c = GetRandomCell();
    if (&c != ignore_cell || !other) return c;
  }
}

engine::Ref<HideSpot> MazeRoom::GetHideSpot() const { return engine::At(hideSpots, 0); }

void MazeRoom::BlockDoors(bool value) {
  for (auto& o : obstacles) {
    o->carving = value;
    o->SetEnabled(value);
  }
}

std::vector<MazeCell*> MazeRoom::GetRoomCells() const {
  std::vector<MazeCell*> out;
  for (const auto& c : cells) out.push_back(c.Get());
  return out;
}

std::optional<std::vector<MazeRoom*>> MazeRoom::GetNeighbourRooms() const {
  if (roomDoors.empty()) return std::nullopt;
  std::vector<MazeRoom*> out;
  // Two doors into the same room give one entry, in the order of the first door found. Each listed
  // door needs its other cell.
  for (const auto& d : roomDoors) {
    MazeRoom* r = d->otherCell->room.Get();
    if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
  return out;
}

MazeCell* MazeRoom::GetLockerCell() const {
  for (const auto& c : cells) {
    if (c->IsLockerRoot()) return c.Get();
  }
  return nullptr;
}

std::optional<std::vector<MazeCell*>> MazeRoom::GetLockerCells() const {
  std::vector<MazeCell*> out;
  for (const auto& c : cells) {
    if (c->IsLockerRoot()) out.push_back(c.Get());
  }
  if (out.empty()) return std::nullopt;
  return out;
}

MazeCell* MazeRoom::GetRandomCellBaseOnView(engine::Vec3 viewer, engine::Vec3 view_direction, float fov) const {
  std::vector<MazeCell*> candidates;
  for (const auto& c : cells) {
    engine::Vec3 v = c->Position() - viewer;
    // The limit is measured from the view axis, so a fov of 30 accepts a cone 60 degrees wide.
    // Nothing here tests for walls in between.
    if (engine::math::Angle(view_direction, v) < fov) candidates.push_back(c.Get());
  }
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<int32_t>(candidates.size())))];
}

engine::Vec3 MazeRoom::FindCenterOfTransforms(const std::vector<MazeCell*>& list) {
  // Starting from the first cell keeps the world origin out of the box. The result is the middle
  // of the extent, not the average: cells at x 0, 1 and 5 give 2.5, not 2.
  engine::Bounds box(engine::At(list, 0)->Position(), engine::math::kZero);
  for (std::size_t i = 1; i < list.size(); ++i) box.Encapsulate(list[i]->Position());
  return box.center;
}
