/*
 * Turns the roomSettings, wallVariants and layout sections of a parsed level file into fields of
 * LevelData, and stops at the first inconsistency with an error naming the place. ReadLayout
 * checks each room's settings number against level.roomSettings, and also uses the maze size,
 * hideRooms and the item values, so those must be filled in before it runs. Within a layout each
 * part is checked against the parts before it: rooms, rows, the grid of room indices, doors,
 * hidden rooms, start, exit, lock, cabinets, then lockers. The layout grows in a local variable
 * and moves into the level at the end, so a refused one is not stored, though the maze size may
 * have changed by then.
 */
#include "game/level/LevelLayoutReader.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// The readers below predate LevelReader and keep their names.
using ObjectReader = LevelReader;

// A cell of a maze: whole numbers the grid can hold, never wrapped. Whether
// the cell is inside this maze is for the caller to say.
IntVector2 ReadPair(const json& v, const std::string& place, const std::string& file, const char* what) {
  // The bound is the largest maze's highest coordinate, 255, not this maze's. In a 3 by 3 maze
  // [200, 0] is within it, and the caller's own test has to refuse it.
  return ReadLevelPair(v, place, file, what, 0, kMaxMazeSide - 1);
}

engine::Color ReadColor(const json& v, const std::string& place, const std::string& file) {
  engine::Color c;
  // The type is tested first because get<std::string> on another type raises the JSON library's
  // own error, which names neither the file nor the place.
  if (!v.is_string() || !engine::Color::FromHex(v.get<std::string>().c_str(), c)) {
    throw LevelFileError(file, place, "expected a colour as \"#RRGGBB\"");
  }
  return c;
}

std::string CellText(IntVector2 c) { return "[" + std::to_string(c.x) + ", " + std::to_string(c.z) + "]"; }

MazeDirection ReadSide(const ObjectReader& r, const std::string& place, const std::string& side) {
  // A name's position here is cast to MazeDirection, so this order has to match the enum's values.
  // The comparison is exact: "North" is refused.
  static const char* const sides[] = {"north", "east", "south", "west"};
  for (int d = 0; d < MazeDirections::Count; ++d) {
    if (side == sides[d]) return static_cast<MazeDirection>(d);
  }
  // Relies on Fail raising an error, as there is no direction to return here. Checks throughout
  // these readers count on the same thing when they use a value right after testing it.
  r.Fail(place, "expected one of north, east, south, west");
}

// A wall spot {"cell": [x, z], "side": ...} whose side is a wall: the
// maze's edge, or a neighbour of another room with no door between.
LevelLayout::WallSpot ReadWallSpot(const json& j, const std::string& place, const std::string& file,
                                   const LevelLayout& layout) {
  ObjectReader e(j, place, file);
  e.OnlyKeys({"cell", "side"});
  if (!e.Has("cell") || !e.Has("side")) e.Fail(place, "expected {\"cell\": [x, z], \"side\": ...}");
  LevelLayout::WallSpot spot;
  spot.cell = ReadPair(e.Get("cell"), place + ".cell", file, "the cell");
  // The maze's size comes from roomOf, so the grid must be filled before any wall spot is read.
  // The doors must be there too, or a doorway would pass as a wall.
  const int sx = static_cast<int>(layout.roomOf.size());
  const int sz = sx ? static_cast<int>(layout.roomOf[0].size()) : 0;
  auto inside = [&](IntVector2 c) { return c.x >= 0 && c.z >= 0 && c.x < sx && c.z < sz; };
  if (!inside(spot.cell)) e.Fail(place + ".cell", "cell " + CellText(spot.cell) + " is outside the maze");
  std::string side;
  e.String("side", side);
  spot.side = ReadSide(e, place + ".side", side);
  // When the step leads out of the maze, the side is the outer wall and needs no more tests. In a
  // maze 3 cells deep, the north side of [1, 2] leads to [1, 3], which is outside.
  const IntVector2 next = spot.cell + MazeDirections::ToIntVector2(spot.side);
  if (inside(next)) {
    bool door = false;
    for (const auto& d : layout.doors) {
      // Doors keep the order of cells the file gave, so both orders have to be compared.
      door = door || (d.first == spot.cell && d.second == next) || (d.first == next && d.second == spot.cell);
    }
    const bool sameRoom = layout.roomOf[static_cast<std::size_t>(next.x)][static_cast<std::size_t>(next.z)] ==
                          layout.roomOf[static_cast<std::size_t>(spot.cell.x)][static_cast<std::size_t>(spot.cell.z)];
    if (door || sameRoom) {
      e.Fail(place, "the " + side + " side of cell " + CellText(spot.cell) + " is " + (door ? "a door" : "open to its room") +
                        ", not a wall");
    }
  }
  return spot;
}

// Reads the lock before the cabinets, so that a cabinet can be checked against the lock's wall.
// The layout may have neither; cabinets without a lock, or a lock with too few cabinets, are
// refused.
void ReadItemSpots(const ObjectReader& r, LevelLayout& layout, const ItemValues& items) {
  auto same = [](const LevelLayout::WallSpot& a, const LevelLayout::WallSpot& b) {
    return a.cell == b.cell && a.side == b.side;
  };
  if (r.Has("lock")) {
    layout.lock = ReadWallSpot(r.Get("lock"), "layout.lock", r.File(), layout);
    // Must come before the next two checks, which read through layout.exit.
    if (!layout.exit) r.Fail("layout.lock", "a lock needs layout.exit, the door it keeps shut");
    if (!(layout.lock->cell == layout.exit->cell)) {
      r.Fail("layout.lock", "expected the lock in the exit cell " + CellText(layout.exit->cell));
    }
    // ReadWallSpot accepts the exit's side, since it lies on the maze's edge, so the clash with
    // the exit door needs its own test.
    if (layout.lock->side == layout.exit->side) r.Fail("layout.lock.side", "the exit door is on that side");
  }
  if (r.Has("cabinets")) {
    const json& list = r.Get("cabinets");
    if (!list.is_array()) r.Fail("layout.cabinets", "expected a list of {\"cell\": [x, z], \"side\": ...}");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string place = "layout.cabinets[" + std::to_string(i) + "]";
      LevelLayout::WallSpot spot = ReadWallSpot(list[i], place, r.File(), layout);
      // Cell and side are both compared: one cell may hold several cabinets, each against a
      // different wall.
      for (const auto& other : layout.cabinets) {
        if (same(other, spot)) r.Fail(place, "another cabinet stands there");
      }
      if (layout.lock && same(*layout.lock, spot)) r.Fail(place, "the lock hangs there");
      layout.cabinets.push_back(spot);
    }
  }
  // An empty cabinets list counts the same as none at all.
  if (!layout.lock && layout.cabinets.empty()) return;
  if (!layout.lock) r.Fail("layout", "cabinets need layout.lock, where their candies go");
  // With the default maxCabineCount of 15 this asks for 20 cabinets.
  const std::size_t needed = static_cast<std::size_t>(items.maxCabineCount) + 5;
  if (layout.cabinets.size() < needed) {
    r.Fail("layout.cabinets", "expected at least " + std::to_string(needed) +
                                  " cabinets: components.ItemManager.maxCabineCount (" +
                                  std::to_string(items.maxCabineCount) + ") for the candies, and five for the clocks");
  }
}

// Each locker stands in a cell with its back to a wall of that cell: the
// maze's edge or a room without a door on that side.
void ReadLockers(const ObjectReader& r, LevelLayout& layout) {
  // The start, exit, cabinets and lock must already be in the layout, because each locker is
  // checked against them. The caller makes sure the key is present.
  const json& list = r.Get("lockers");
  if (!list.is_array()) r.Fail("layout.lockers", "expected a list of lockers, each {\"cell\": [x, z], \"side\": ...}");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string place = "layout.lockers[" + std::to_string(i) + "]";
    const LevelLayout::WallSpot locker = ReadWallSpot(list[i], place, r.File(), layout);
    // The exit's side is on the maze's edge, so ReadWallSpot took it for a wall.
    if (layout.exit && layout.exit->cell == locker.cell && layout.exit->side == locker.side) {
      r.Fail(place + ".side", "that side of cell " + CellText(locker.cell) + " is the way out");
    }
    if (locker.cell == layout.start) r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " is the player's start");
    // A cell takes one locker whatever its side, unlike cabinets, which may share a cell.
    for (const auto& other : layout.lockers) {
      if (other.cell == locker.cell) r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " already has a locker");
    }
    // Two things in one cell would share its floor and their trigger volumes.
    for (const auto& cabinet : layout.cabinets) {
      if (cabinet.cell == locker.cell) r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " has a cabinet");
    }
    // Without a lock there, the exit cell may hold a locker on a side other than the exit's.
    if (layout.lock && layout.lock->cell == locker.cell) {
      r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " has the candy lock");
    }
    layout.lockers.push_back(locker);
  }
}

}  // namespace

// Without the section the level gets one entry with the default colours, so a laid-out room can
// still use settings 0. Entries are appended, so the list must come in empty for its indices to
// match the file's.
void ReadRoomSettings(const ObjectReader& top, LevelData& level) {
  if (!top.Has("roomSettings")) {
    level.roomSettings.push_back({});
    return;
  }
  const json& list = top.Get("roomSettings");
  if (!list.is_array() || list.empty()) top.Fail("roomSettings", "expected a list of at least one entry");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string place = "roomSettings[" + std::to_string(i) + "]";
    ObjectReader r(list[i], place, level.file);
    r.OnlyKeys({"floor", "wall"});
    RoomSettingsValues s;
    // A colour left out keeps its default: {"floor": "#2b2622"} changes the floor and leaves the
    // wall grey.
    if (r.Has("floor")) s.floor = ReadColor(r.Get("floor"), r.At("floor"), level.file);
    if (r.Has("wall")) s.wall = ReadColor(r.Get("wall"), r.At("wall"), level.file);
    level.roomSettings.push_back(s);
  }
}

// Without the section the level uses just the first known variant, so KnownWallVariants must not
// be empty. A name listed twice is stored twice.
void ReadWallVariants(const ObjectReader& top, LevelData& level) {
  if (!top.Has("wallVariants")) {
    level.wallVariants = {KnownWallVariants().front()};
    return;
  }
  const json& list = top.Get("wallVariants");
  if (!list.is_array() || list.empty()) top.Fail("wallVariants", "expected a list of at least one variant");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string place = "wallVariants[" + std::to_string(i) + "]";
    const auto& known = KnownWallVariants();
    if (!list[i].is_string() || std::find(known.begin(), known.end(), list[i].get<std::string>()) == known.end()) {
      // The message lists the names from KnownWallVariants, so it stays right when a variant is
      // added.
      std::string names;
      for (const auto& k : known) names += (names.empty() ? "" : ", ") + k;
      top.Fail(place, "expected one of " + names);
    }
    level.wallVariants.push_back(list[i].get<std::string>());
  }
}

// The caller makes sure that top has a layout. sizeGiven tells whether the level set
// components.Maze.size itself; if so the rows must agree with it, otherwise they decide the size.
void ReadLayout(const ObjectReader& top, LevelData& level, bool sizeGiven) {
  ObjectReader r(top.Get("layout"), "layout", level.file);
  r.OnlyKeys({"rows", "rooms", "doors", "roomsToHide", "start", "exit", "cabinets", "lock", "lockers"});
  LevelLayout layout;

  // Rooms first, so that the rows can name them.
  if (!r.Has("rooms") || !r.Get("rooms").is_array() || r.Get("rooms").empty()) {
    r.Fail("layout.rooms", "expected a list of at least one room");
  }
  std::map<char, int> roomIndex;
  const json& rooms = r.Get("rooms");
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    std::string place = "layout.rooms[" + std::to_string(i) + "]";
    ObjectReader rr(rooms[i], place, level.file);
    rr.OnlyKeys({"id", "settings"});
    LaidOutRoom room;
    rr.String("id", room.id);
    // The size is in bytes, so an accented letter, two bytes or more in UTF-8, is refused. Rows
    // are read one char a cell, which needs ids of one byte.
    if (room.id.size() != 1 || room.id[0] == '.' || room.id[0] == ' ') rr.Fail(rr.At("id"), "expected one letter naming the room");
    if (roomIndex.count(room.id[0])) rr.Fail(rr.At("id"), "room '" + room.id + "' is listed twice");
    if (!rr.Has("settings")) rr.Fail(rr.At("settings"), "missing: the room's entry of roomSettings");
    // The highest number allowed is the last index of roomSettings: with two entries, 0 or 1.
    rr.Int("settings", room.settingsIndex, 0, static_cast<int64_t>(level.roomSettings.size()) - 1);
    roomIndex[room.id[0]] = static_cast<int>(i);
    layout.rooms.push_back(room);
  }

  if (!r.Has("rows") || !r.Get("rows").is_array() || r.Get("rows").empty()) {
    r.Fail("layout.rows", "expected a list of rows, north row first");
  }
  const json& rows = r.Get("rows");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].is_string()) r.Fail("layout.rows[" + std::to_string(i) + "]", "expected a text of room letters");
    layout.rows.push_back(rows[i].get<std::string>());
  }
  // Tested before the sizes are narrowed to int32_t. The first row can stand for the width because
  // the loop below holds the other rows to its length.
  if (layout.rows.size() > static_cast<std::size_t>(kMaxMazeSide) ||
      layout.rows[0].size() > static_cast<std::size_t>(kMaxMazeSide)) {
    r.Fail("layout.rows", "the rows make a maze of " + std::to_string(layout.rows[0].size()) + " x " +
                              std::to_string(layout.rows.size()) + " cells; a maze has at most " +
                              std::to_string(kMaxMazeSide) + " cells on each side");
  }
  const auto width = static_cast<int32_t>(layout.rows[0].size());
  const auto depth = static_cast<int32_t>(layout.rows.size());
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    // The zero test catches rows such as [""], which agree in length but hold no cells. From here
    // on width and depth are at least 1.
    if (static_cast<int32_t>(layout.rows[i].size()) != width || width == 0) {
      r.Fail("layout.rows[" + std::to_string(i) + "]",
             "has " + std::to_string(layout.rows[i].size()) + " cells; every row needs " + std::to_string(width));
    }
  }
  IntVector2 size(width, depth);
  // Compared only when the file gave a size; otherwise the default of 20 by 20 would refuse nearly
  // any layout.
  if (sizeGiven && !(level.maze.size == size)) {
    r.Fail("layout.rows", "the rows make a maze of " + std::to_string(width) + " x " + std::to_string(depth) +
                              " cells, but components.Maze.size is [" + std::to_string(level.maze.size.x) + ", " +
                              std::to_string(level.maze.size.z) + "]");
  }
  level.maze.size = size;

  // Cells join their rooms in reading order: north row first, west to east.
  layout.roomOf.assign(static_cast<std::size_t>(width), std::vector<int>(static_cast<std::size_t>(depth), -1));
  for (int32_t row = 0; row < depth; ++row) {
    for (int32_t x = 0; x < width; ++x) {
      char id = layout.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
      auto it = roomIndex.find(id);
      // Row 0 is the north row and has the highest z. In a maze of 3 rows, row 0 gives z = 2 and
      // row 2 gives z = 0.
      IntVector2 cell(x, depth - 1 - row);
      if (it == roomIndex.end()) {
        r.Fail("layout.rows[" + std::to_string(row) + "]", "cell " + CellText(cell) + " names room '" +
                                                              std::string(1, id) + "', which layout.rooms does not list");
      }
      layout.roomOf[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.z)] = it->second;
      layout.rooms[static_cast<std::size_t>(it->second)].cells.push_back(cell);
    }
  }

  // A room is one connected area of cells.
  for (std::size_t i = 0; i < layout.rooms.size(); ++i) {
    const LaidOutRoom& room = layout.rooms[i];
    // Also guards the search below, which starts from the room's first cell.
    if (room.cells.empty()) r.Fail("layout.rooms[" + std::to_string(i) + "]", "room '" + room.id + "' has no cells");
    // A breadth-first search from the first cell, kept inside the room. Cells are marked when
    // queued rather than when taken out, so none is queued twice.
    std::set<std::pair<int, int>> seen{{room.cells[0].x, room.cells[0].z}};
    std::deque<IntVector2> open{room.cells[0]};
    while (!open.empty()) {
      IntVector2 c = open.front();
      open.pop_front();
      // Steps go to the four sides only: cells that touch at a corner are not joined.
      const IntVector2 steps[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
      for (IntVector2 s : steps) {
        IntVector2 n = c + s;
        if (n.x < 0 || n.z < 0 || n.x >= width || n.z >= depth) continue;
        if (layout.roomOf[static_cast<std::size_t>(n.x)][static_cast<std::size_t>(n.z)] != static_cast<int>(i)) continue;
        if (seen.insert({n.x, n.z}).second) open.push_back(n);
      }
    }
    // The search never leaves the room, so equal counts mean that each of its cells was reached.
    // With the single row "ABA", room A has two cells but one is seen, and the error names [2, 0]
    // as not joined to [0, 0].
    if (seen.size() != room.cells.size()) {
      for (IntVector2 c : room.cells) {
        if (!seen.count({c.x, c.z})) {
          r.Fail("layout.rows", "room '" + room.id + "' is split in two: cell " + CellText(c) +
                                    " is not joined to cell " + CellText(room.cells[0]));
        }
      }
    }
  }

  if (r.Has("doors")) {
    const json& doors = r.Get("doors");
    if (!doors.is_array()) r.Fail("layout.doors", "expected a list of doors, each [[x, z], [x, z]]");
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> placed;
    for (std::size_t i = 0; i < doors.size(); ++i) {
      std::string place = "layout.doors[" + std::to_string(i) + "]";
      if (!doors[i].is_array() || doors[i].size() != 2) r.Fail(place, "expected a door as [[x, z], [x, z]]");
      IntVector2 a = ReadPair(doors[i][0], place, level.file, "a cell");
      IntVector2 b = ReadPair(doors[i][1], place, level.file, "a cell");
      for (IntVector2 c : {a, b}) {
        if (c.x < 0 || c.z < 0 || c.x >= width || c.z >= depth) r.Fail(place, "cell " + CellText(c) + " is outside the maze");
      }
      // The steps along x and z must add up to 1: [1, 1] and [2, 1] give 1, the diagonal [1, 1]
      // and [2, 2] gives 2, and a cell paired with itself gives 0.
      if (std::abs(a.x - b.x) + std::abs(a.z - b.z) != 1) {
        r.Fail(place, "cells " + CellText(a) + " and " + CellText(b) + " are not neighbours");
      }
      std::pair<int, int> pa{a.x, a.z}, pb{b.x, b.z};
      // The smaller pair goes first in the key, so [[1, 1], [2, 1]] and [[2, 1], [1, 1]] count as
      // the same door.
      auto key = pa < pb ? std::make_pair(pa, pb) : std::make_pair(pb, pa);
      if (!placed.insert(key).second) r.Fail(place, "a door between these cells is listed twice");
      layout.doors.emplace_back(a, b);
    }
  }

  if (r.Has("roomsToHide")) {
    const json& hide = r.Get("roomsToHide");
    if (!hide.is_array()) r.Fail("layout.roomsToHide", "expected a list of room letters");
    for (std::size_t i = 0; i < hide.size(); ++i) {
      std::string place = "layout.roomsToHide[" + std::to_string(i) + "]";
      // The order of these tests matters: the text is read once the type is known, and its first
      // letter once the length is 1.
      if (!hide[i].is_string() || hide[i].get<std::string>().size() != 1 ||
          !roomIndex.count(hide[i].get<std::string>()[0])) {
        r.Fail(place, "expected the letter of a room in layout.rooms");
      }
      // The letter was found just above, so this lookup cannot add a new room to the map.
      layout.roomsToHide.push_back(roomIndex[hide[i].get<std::string>()[0]]);
    }
  }

  auto inside = [&](IntVector2 c) { return c.x >= 0 && c.z >= 0 && c.x < width && c.z < depth; };
  // Halves round down: a 3 by 3 maze starts at [1, 1], a 4 by 3 one at [2, 1]. The result is
  // inside the maze for any size from 1 up.
  layout.start = IntVector2(width / 2, depth / 2);
  if (r.Has("start")) {
    layout.start = ReadPair(r.Get("start"), "layout.start", level.file, "the start cell");
    if (!inside(layout.start)) r.Fail("layout.start", "cell " + CellText(layout.start) + " is outside the maze");
  }
  // A hidden room's floor is gone at start: the player would fall.
  if (level.gameManager.hideRooms) {
    int startRoom = layout.roomOf[static_cast<std::size_t>(layout.start.x)][static_cast<std::size_t>(layout.start.z)];
    for (int hidden : layout.roomsToHide) {
      if (hidden != startRoom) continue;
      // The added words tell a designer who gave no start where this cell came from.
      r.Fail("layout.start", std::string(r.Has("start") ? "" : "left out, so the centre ") + "cell " +
                                 CellText(layout.start) + " is in room '" + layout.rooms[static_cast<std::size_t>(hidden)].id +
                                 "', which layout.roomsToHide hides at start");
    }
  }

  if (r.Has("exit")) {
    ObjectReader e(r.Get("exit"), "layout.exit", level.file);
    e.OnlyKeys({"cell", "side"});
    if (!e.Has("cell") || !e.Has("side")) e.Fail("layout.exit", "expected {\"cell\": [x, z], \"side\": ...}");
    LevelLayout::Exit exit;
    exit.cell = ReadPair(e.Get("cell"), "layout.exit.cell", level.file, "the exit cell");
    if (!inside(exit.cell)) e.Fail("layout.exit.cell", "cell " + CellText(exit.cell) + " is outside the maze");
    std::string side;
    e.String("side", side);
    exit.side = ReadSide(e, "layout.exit.side", side);
    // One step through the exit has to leave the maze. In a maze 3 cells wide, east of [2, 0] is
    // [3, 0], which is outside, while east of [1, 0] is another cell and is refused.
    if (inside(exit.cell + MazeDirections::ToIntVector2(exit.side))) {
      e.Fail("layout.exit", "the " + side + " side of cell " + CellText(exit.cell) +
                                " is not on the edge of the maze");
    }
    layout.exit = exit;
  }
  // Comes after the exit, which the lock is checked against, and before the lockers, which must
  // keep clear of the cabinets and the lock.
  ReadItemSpots(r, layout, level.items);
  if (r.Has("lockers")) ReadLockers(r, layout);
  level.layout = std::move(layout);
}
