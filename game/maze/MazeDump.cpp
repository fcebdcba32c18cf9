/*
 * Turns a maze into indented JSON text. Rooms are numbered first, in the maze's own order, and the
 * cells are written against those numbers, so a cell's room value is an index into the rooms
 * array. Ordered objects keep their keys in the order they are inserted here.
 */
#include "game/maze/MazeDump.hpp"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.hpp"
#include "game/maze/Maze.hpp"

using nlohmann::ordered_json;

namespace {
ordered_json Pair(IntVector2 c) { return ordered_json::array({c.x, c.z}); }
}  // namespace

std::string DumpMaze(const Maze& maze, int32_t seed) {
  // A laid-out maze has no grid: find its cells under it, in grid order.
  std::vector<MazeCell*> cells = maze.sceneObject().GetComponentsInChildren<MazeCell>(true);
  // By x, then by z: (0, 2) comes before (1, 0).
  std::sort(cells.begin(), cells.end(), [](MazeCell* a, MazeCell* b) {
    return a->coordinates.x != b->coordinates.x ? a->coordinates.x < b->coordinates.x
                                                : a->coordinates.z < b->coordinates.z;
  });
  std::map<const MazeRoom*, int> roomIndex;
  ordered_json rooms = ordered_json::array();
  for (const auto& r : maze.rooms) {
    roomIndex[r.Get()] = static_cast<int>(rooms.size());
    ordered_json roomCells = ordered_json::array();
    for (const auto& c : r->cells) roomCells.push_back(Pair(c->coordinates));
    rooms.push_back({{"settingsIndex", r->settingsIndex}, {"cells", roomCells}});
  }
  ordered_json out;
  out["seed"] = seed;
  out["size"] = Pair(maze.size);
  out["rooms"] = rooms;
  ordered_json list = ordered_json::array();
  for (MazeCell* c : cells) {
    engine::Vec3 p = c->Position();
    ordered_json edges = ordered_json::array();
    for (int d = 0; d < MazeDirections::Count; ++d) {
      MazeCellEdge* e = c->GetEdge(static_cast<MazeDirection>(d));
      // MazeDoor is also a MazePassage, so the door test must come first or doors would be written
      // as passages. A null edge fails both casts and reads as a wall with a null other.
      const char* kind = dynamic_cast<MazeDoor*>(e) ? "door" : dynamic_cast<MazePassage*>(e) ? "passage" : "wall";
      ordered_json other = e && e->otherCell ? Pair(e->otherCell->coordinates) : ordered_json(nullptr);
      edges.push_back({{"kind", kind}, {"other", other}});
    }
    // A cell whose room is not in the maze's list gets a null room.
    auto room = roomIndex.find(c->room.Get());
    list.push_back({{"x", c->coordinates.x},
                    {"z", c->coordinates.z},
                    {"room", room == roomIndex.end() ? ordered_json(nullptr) : ordered_json(room->second)},
                    {"position", ordered_json::array({p.x, p.y, p.z})},
                    {"edges", edges}});
  }
  out["cells"] = list;
  return out.dump(2) + "\n";
}
