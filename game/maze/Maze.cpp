/*
 * Grows the maze depth first from a stack of active cells: each step takes the newest cell and
 * either settles one random open side or, with all four set, drops it. A side facing out of the
 * grid becomes a wall; an unvisited cell gets a passage or door and goes on the stack. A visited
 * cell gets a passage if both rooms share a settings index, which also merges the rooms, and a
 * wall otherwise. Once the stack is empty, the maze is furnished and its navigation meshes are
 * built.
 */
#include "game/maze/Maze.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/navigation/NavMeshSurface.hpp"

using engine::Random;

Maze* Maze::instance = nullptr;

void Maze::Awake() { instance = this; }

void Maze::OnDestroy() {
  if (instance == this) instance = nullptr;
}

IntVector2 Maze::RandomCoordinates() const {
  // Drawn in separate statements because C++ leaves the evaluation order of function arguments
  // open, and swapped draws would give another maze.
  int32_t x = Random::Shared().Range(0, size.x);
  int32_t z = Random::Shared().Range(0, size.z);
  return IntVector2(x, z);
}

bool Maze::ContainsCoordinates(IntVector2 c) const { return c.x >= 0 && c.x < size.x && c.z >= 0 && c.z < size.z; }

// Null for a cell inside the grid that has not been created yet. Coordinates outside the grid
// raise an error, so check ContainsCoordinates first.
MazeCell* Maze::GetCell(IntVector2 c) const {
  return engine::At(engine::At(cells, c.x), c.z).Get();
}

std::vector<MazeRoom*> Maze::GetRooms() const {
  std::vector<MazeRoom*> out;
  for (const auto& r : rooms) out.push_back(r.Get());
  return out;
}

engine::Routine Maze::Generate() {
  const float delay = generationStepDelay;
  // At least one step per wait; with zero the stack would never empty and the routine would never
  // end.
  const int32_t steps = std::max(1, stepsPerFrame);
  // Negative sizes are raised to 0 first, since converting them to an unsigned count would ask for
  // a huge grid.
  cells.assign(static_cast<std::size_t>(std::max(size.x, 0)),
               std::vector<engine::Ref<MazeCell>>(static_cast<std::size_t>(std::max(size.z, 0))));
  std::vector<MazeCell*> activeCells;
  DoFirstGenerationStep(activeCells);
  while (!activeCells.empty()) {
    co_await engine::Seconds(delay);
    // The stack is tested before each step too, because it can empty in the middle of a batch and
    // a step reads its last entry.
    for (int32_t i = 0; i < steps && !activeCells.empty(); ++i) DoNextGenerationStep(activeCells);
  }
  if (furnish) furnish(*this);
  BuildNavigation();
  // Set even when a mesh failed; navigationError tells the two outcomes apart.
  isComplete = true;
}

void Maze::BuildNavigation() {
  surfaces.clear();
  for (engine::NavMeshSurface* s : sceneObject().GetComponentsInChildren<engine::NavMeshSurface>()) {
    if (s->enabled()) surfaces.push_back(s);
  }
  for (auto& s : surfaces) {
    std::string why;
    try {
      s->BuildNavMesh();
      // A build can fail by throwing or by leaving no data. Both end up in `why`, and the loop
      // goes on to the remaining surfaces.
      if (s->navMeshData() == nullptr) why = "there is no floor to build it from";
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (why.empty()) continue;
    navigationError = why;
    engine::Log::Error("Maze: the navigation mesh of '" + s->name() + "' could not be built: " + why);
  }
}

void Maze::DoFirstGenerationStep(std::vector<MazeCell*>& activeCells) {
  MazeCell& cell = CreateCell(RandomCoordinates());
  // -1 matches no index, so the first room may take any settings entry.
  MazeRoom& room = CreateRoom(-1);
  cell.Initialize(room);
  activeCells.push_back(&cell);
}

void Maze::DoNextGenerationStep(std::vector<MazeCell*>& activeCells) {
  MazeCell& current = *activeCells.back();
  if (current.IsFullyInitialized()) {
    activeCells.pop_back();
    return;
  }
  MazeDirection direction = current.RandomUninitializedDirection();
  IntVector2 target = current.coordinates + MazeDirections::ToIntVector2(direction);
  if (!ContainsCoordinates(target)) {
    CreateWall(current, nullptr, direction);
    return;
  }
  MazeCell* neighbour = GetCell(target);
  if (!neighbour) {
    neighbour = &CreateCell(target);
    CreatePassage(current, *neighbour, direction);
    activeCells.push_back(neighbour);
  } else if (current.room->settingsIndex == neighbour->room->settingsIndex) {
    CreatePassageInSameRoom(current, *neighbour, direction);
  } else {
    CreateWall(current, neighbour, direction);
  }
}

MazeCell& Maze::CreateCell(IntVector2 c) {
  MazeCell& cell = engine::Instantiate(cellTemplate);
  engine::At(engine::At(cells, c.x), c.z) = cell;
  cell.coordinates = c;
  cell.sceneObject().SetName("Maze Cell " + std::to_string(c.x) + ", " + std::to_string(c.z));
  cell.transform().SetParent(&transform(), false);
  // Centres the grid on the maze's origin: with size.x 10, cell 0 lies at -4.5 and cell 9 at 4.5.
  cell.transform().SetLocalPosition({static_cast<float>(c.x) - static_cast<float>(size.x) * 0.5f + 0.5f, 0.0f,
                                     static_cast<float>(c.z) - static_cast<float>(size.z) * 0.5f + 0.5f});
  return cell;
}

MazeRoom& Maze::CreateRoom(int32_t indexToExclude) {
  MazeRoom& room = engine::Instantiate(roomTemplate, &transform());
  const auto count = static_cast<int32_t>(roomSettings.size());
  room.settingsIndex = Random::Shared().Range(0, count);
  // A draw of the excluded entry moves on to the next, wrapping round: with 4 entries and 3
  // excluded, a 3 becomes 0. A single entry is used again regardless.
  if (room.settingsIndex == indexToExclude) room.settingsIndex = (indexToExclude + 1) % count;
  room.settings = engine::At(roomSettings, room.settingsIndex);
  rooms.push_back(room);
  return room;
}

void Maze::CreatePassage(MazeCell& cell, MazeCell& otherCell, MazeDirection direction) {
  // One draw serves both halves, so the two sides are either both doors or both plain passages.
  const engine::Template<MazePassage>& prefab =
      Random::Shared().Value() < doorProbability ? engine::Template<MazePassage>(doorTemplate) : passageTemplate;
  MazePassage& first = engine::Instantiate(prefab);
  first.Initialize(cell, &otherCell, direction);
  MazePassage& second = engine::Instantiate(prefab);
  // A door leads into a new room with other settings where there is a choice; a plain passage
  // extends the current room.
  MazeRoom* room = dynamic_cast<MazeDoor*>(&second) ? &CreateRoom(cell.room->settingsIndex) : cell.room.Get();
  otherCell.Initialize(*room);
  second.Initialize(otherCell, &cell, MazeDirections::GetOpposite(direction));
  // A grown room lists its doors as a laid-out one does: each half on its
  // own room's side.
  if (auto* near = dynamic_cast<MazeDoor*>(&first)) {
    cell.room->roomDoors.push_back(*near);
    otherCell.room->roomDoors.push_back(dynamic_cast<MazeDoor&>(second));
  }
}

void Maze::CreatePassageInSameRoom(MazeCell& cell, MazeCell& otherCell, MazeDirection direction) {
  engine::Instantiate(passageTemplate).Initialize(cell, &otherCell, direction);
  engine::Instantiate(passageTemplate).Initialize(otherCell, &cell, MazeDirections::GetOpposite(direction));
  MazeRoom* mine = cell.room.Get();
  MazeRoom* absorbed = otherCell.room.Get();
  // Without this return a room would absorb and then destroy itself.
  if (mine == absorbed) return;
  mine->Assimilate(*absorbed);
  // Its doors are the merged room's now.
  for (auto& d : absorbed->roomDoors) mine->roomDoors.push_back(d);
  // The list drops the absorbed room before it is destroyed, so GetRooms does not hand it out; its
  // doors were copied above while it still existed.
  std::erase_if(rooms, [absorbed](const engine::Ref<MazeRoom>& r) { return r.Get() == absorbed; });
  world().Destroy(*absorbed);
}

void Maze::CreateWall(MazeCell& cell, MazeCell* otherCell, MazeDirection direction) {
  const auto variants = static_cast<int32_t>(wallTemplates.size());
  engine::Instantiate(engine::At(wallTemplates, Random::Shared().Range(0, variants)))
      .Initialize(cell, otherCell, direction);
  // Each face draws its own variant, so the two sides of a wall can differ. A wall on the grid's
  // border has only the inner face and takes one draw.
  if (otherCell) {
    engine::Instantiate(engine::At(wallTemplates, Random::Shared().Range(0, variants)))
        .Initialize(*otherCell, &cell, MazeDirections::GetOpposite(direction));
  }
}
