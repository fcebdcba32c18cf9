/*
 * Keeps a cell's four side slots together with a count of how many were set; maze growth relies on
 * that count to choose a free side and to know when the cell is done. Neighbour lookups read the
 * same slots but follow only passages, doors included. The player's entry and exit are passed to
 * the room first, then to the sides.
 */
#include "game/maze/MazeCell.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/maze/MazeRoom.hpp"

using engine::Random;

engine::Vec3 MazeCell::Position() const { return transform().Position(); }

MazeDirection MazeCell::RandomUninitializedDirection() const {
  if (IsFullyInitialized()) throw engine::InvalidOperation("MazeCell has no uninitialized directions left.");
  // Draws how many empty sides to pass over. With North and South set the draw is 0 or 1: 0 gives
  // East, 1 gives West.
  int32_t skips = Random::Shared().Range(0, MazeDirections::Count - initializedEdgeCount);
  for (int32_t i = 0; i < MazeDirections::Count; ++i) {
    if (edges[static_cast<std::size_t>(i)].IsEmpty()) {
      if (skips == 0) return static_cast<MazeDirection>(i);
      --skips;
    }
  }
  // Reached only if more slots are filled than were counted, as when `edges` is written without
  // SetEdge.
  throw engine::InvalidOperation("MazeCell has no uninitialized directions left.");
}

void MazeCell::Initialize(MazeRoom& r) {
  r.Add(*this);
  engine::MeshRenderer* floor = transform().GetChild(0).sceneObject().GetComponent<engine::MeshRenderer>();
  if (!floor) throw engine::MissingReference("The floor of '" + name() + "' has no renderer.");
  floor->SetMaterial(r.settings.floorMaterial);
}

MazeCellEdge* MazeCell::GetEdge(MazeDirection d) const {
  return engine::At(edges, static_cast<int>(d)).Get();
}

void MazeCell::SetEdge(MazeDirection d, MazeCellEdge& edge) {
  engine::At(edges, static_cast<int>(d)) = edge;
  // Counts calls, not filled slots, so each side must be set once; setting one twice would make
  // the cell look complete too early.
  ++initializedEdgeCount;
}

bool MazeCell::IsLockerRoot() const { return sceneObject().ActiveInHierarchy() && !locker.IsEmpty(); }

std::vector<MazeCell*> MazeCell::GetNeighbourCells() const {
  std::vector<MazeCell*> out;
  for (const auto& e : edges) {
    // The cast gives null for walls and for empty slots alike, so both are skipped.
    auto* passage = dynamic_cast<MazePassage*>(e.Get());
    if (!passage) continue;
    MazeCell* other = passage->otherCell.Get();
    if (other && std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
  }
  return out;
}

MazeCell& MazeCell::GetRandomNeighbourCell(bool include_current) const {
  std::vector<MazeCell*> list = GetNeighbourCells();
  if (include_current) list.push_back(const_cast<MazeCell*>(this));
  // A single candidate is returned without a draw, leaving the shared random sequence untouched.
  if (list.size() > 1) return *list[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<int32_t>(list.size())))];
  return *engine::At(list, 0);
}

MazeCell& MazeCell::GetFarestNeighbourCell(engine::Vec3 from) const {
  std::vector<MazeCell*> list = GetNeighbourCells();
  // Sorted nearest first and stable: for distances 3, 5, 5 the last entry is the later of the two
  // fives.
  std::stable_sort(list.begin(), list.end(), [from](MazeCell* a, MazeCell* b) {
    return engine::math::Distance(a->Position(), from) < engine::math::Distance(b->Position(), from);
  });
  return *engine::At(list, static_cast<std::ptrdiff_t>(list.size()) - 1);
}

void MazeCell::Show() { sceneObject().SetActive(true); }
void MazeCell::Hide() { sceneObject().SetActive(false); }

void MazeCell::OnPlayerEntered() {
  room->Show(false);
  // Goes through all four slots without a null test, so the cell must be fully initialized before
  // the player enters.
  for (auto& e : edges) e->OnPlayerEntered();
}

void MazeCell::OnPlayerExited() {
  room->Hide(false);
  for (auto& e : edges) e->OnPlayerExited();
}
