#include "game/level/LevelFile.hpp"

#include "engine/core/WholeFile.hpp"
#include "game/level/LevelReader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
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
  return ReadLevelPair(v, place, file, what, 0, kMaxMazeSide - 1);
}

engine::Color ReadColor(const json& v, const std::string& place, const std::string& file) {
  engine::Color c;
  if (!v.is_string() || !engine::Color::FromHex(v.get<std::string>().c_str(), c)) {
    throw LevelFileError(file, place, "expected a colour as \"#RRGGBB\"");
  }
  return c;
}

std::string CellText(IntVector2 c) { return "[" + std::to_string(c.x) + ", " + std::to_string(c.z) + "]"; }

// A range as [min, max] with lo <= min <= max <= hi.
void ReadRange(const ObjectReader& r, const std::string& key, engine::Vec2& out, double lo, double hi) {
  r.Range(key, out, lo, hi);
}

void ReadEnemy(const ObjectReader& r, RipperAIValues& e) {
  r.OnlyKeys({"walkSpeed", "sneakSpeed", "chaseSpeed", "speedSmooth", "turnSpeed", "runChance", "seeDistance",
              "catchDistance", "seeAngle", "detectTime", "lostPlayerTime", "laughDelay", "chaseMusicFadeDuration",
              "idleStates", "respawnDistance"});
  r.Float("walkSpeed", e.walkSpeed, 0, 100);
  r.Float("sneakSpeed", e.sneakSpeed, 0, 100);
  r.Float("chaseSpeed", e.chaseSpeed, 0, 100);
  r.Float("speedSmooth", e.speedSmooth, 0, 1000);
  r.Float("turnSpeed", e.turnSpeed, 0, 1000);
  r.Float("runChance", e.runChance, 0, 1);
  r.Float("seeDistance", e.seeDistance, 0, 1000);
  ReadRange(r, "catchDistance", e.catchDistance, 0, 100);
  ReadRange(r, "seeAngle", e.seeAngle, 0, 180);
  ReadRange(r, "detectTime", e.detectTime, 0, 60);
  ReadRange(r, "lostPlayerTime", e.lostPlayerTime, 0, 600);
  ReadRange(r, "laughDelay", e.laughDelay, 0, 600);
  r.Float("chaseMusicFadeDuration", e.chaseMusicFadeDuration, 0, 60);
  r.Int("respawnDistance", e.respawnDistance, 0, 2 * kMaxMazeSide * kMaxMazeSide);
  if (!r.Has("idleStates")) return;
  const json& list = r.Get("idleStates");
  // The idle after a locker search is the one at position 2.
  if (!list.is_array() || list.size() < 3) r.Fail(r.At("idleStates"), "expected a list of at least three idles");
  e.idleStates.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    ObjectReader s(list[i], r.At("idleStates") + "[" + std::to_string(i) + "]", r.File());
    s.OnlyKeys({"length", "index", "speed"});
    IdleStateValues idle;
    s.Float("length", idle.clipLength, 0.01, 600);
    s.Int("index", idle.index, 0, 99);
    // The idle's time is its length over its speed.
    s.Float("speed", idle.speed, 0.01, 100);
    e.idleStates.push_back(idle);
  }
}

void ReadFootSteps(const ObjectReader& r, FootStepsValues& f) {
  r.OnlyKeys({"stepsVolume", "stepSpeed", "maxStepNoiseDistance"});
  r.Float("stepsVolume", f.stepsVolume, 0, 1);
  r.Float("stepSpeed", f.stepSpeed, 0, 10);
  r.Float("maxStepNoiseDistance", f.maxStepNoiseDistance, 0, 100);
}

void ReadMazeDoor(const ObjectReader& r, MazeDoorValues& d) {
  r.OnlyKeys({"hearDistance"});
  r.Float("hearDistance", d.hearDistance, 0.001, 1000);
}

// A list of numbers, each within [lo, hi].
template <class T>
void ReadNumbers(const ObjectReader& r, const std::string& key, std::vector<T>& out, double lo, double hi) {
  if (!r.Has(key)) return;
  const json& v = r.Get(key);
  if (!v.is_array() || v.empty()) r.Fail(r.At(key), "expected a list of numbers");
  out.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string place = LevelIndex(r.At(key), i);
    if constexpr (std::is_integral_v<T>) {
      out.push_back(ReadLevelInt(v[i], place, r.File(), static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
    } else {
      out.push_back(ReadLevelFloat(v[i], place, r.File(), lo, hi));
    }
  }
}

void ReadItemValues(const ObjectReader& components, ItemValues& items) {
  if (components.Has("ItemManager")) {
    ObjectReader r(components.Get("ItemManager"), "components.ItemManager", components.File());
    r.OnlyKeys({"maxCabineCount", "timeValues"});
    r.Int("maxCabineCount", items.maxCabineCount, 5, 1000);
    ReadNumbers(r, "timeValues", items.timeValues, 1, 1000);
  }
  if (components.Has("Cabinet")) {
    ObjectReader r(components.Get("Cabinet"), "components.Cabinet", components.File());
    r.OnlyKeys({"openTime", "openAngle"});
    r.Float("openTime", items.cabinetOpenTime, 0, 60);
    r.Float("openAngle", items.cabinetOpenAngle, 0, 180);
  }
  if (components.Has("Clock")) {
    ObjectReader r(components.Get("Clock"), "components.Clock", components.File());
    r.OnlyKeys({"hintDegrees"});
    ReadNumbers(r, "hintDegrees", items.hintDegrees, -3600, 3600);
  }
  if (components.Has("CandyLockSlot")) {
    ObjectReader r(components.Get("CandyLockSlot"), "components.CandyLockSlot", components.File());
    r.OnlyKeys({"flipDuration"});
    // A half turn of no time would divide by nothing.
    r.Float("flipDuration", items.flipDuration, 0.01, 60);
  }
  if (components.Has("ExitDoor")) {
    ObjectReader r(components.Get("ExitDoor"), "components.ExitDoor", components.File());
    r.OnlyKeys({"openAngle", "openTime"});
    r.Float("openAngle", items.exitOpenAngle, -180, 180);
    r.Float("openTime", items.exitOpenTime, 0, 60);
  }
  // Five candies: five distinct values, each with a hint on the clocks.
  const std::string place = "components.ItemManager.timeValues";
  std::set<int32_t> distinct(items.timeValues.begin(), items.timeValues.end());
  if (items.timeValues.size() != 5 || distinct.size() != 5) {
    components.Fail(place, "expected five different time values, one for each candy");
  }
  if (*distinct.rbegin() > static_cast<int32_t>(items.hintDegrees.size())) {
    components.Fail(place, "time value " + std::to_string(*distinct.rbegin()) + " has no entry in components.Clock.hintDegrees");
  }
}

void ReadComponents(const ObjectReader& top, LevelData& level) {
  if (!top.Has("components")) return;
  ObjectReader components(top.Get("components"), "components", level.file);
  components.OnlyKeys({"GameManager", "Maze", "MazeDoor", "MovePad", "PlayerMovement", "PlayerCamera", "FootSteps",
                       "NoizeVizualisator", "RipperAI", "Ambience", "ItemManager", "Cabinet", "Clock",
                       "CandyLockSlot", "ExitDoor", "Locker"});
  if (components.Has("Locker")) {
    ObjectReader r(components.Get("Locker"), "components.Locker", level.file);
    r.OnlyKeys({"openAngle", "closeAngle", "hideDuration", "unhideDuration", "hearDistance"});
    r.Float("openAngle", level.locker.openAngle, -180, 180);
    r.Float("closeAngle", level.locker.closeAngle, -180, 180);
    r.Float("hideDuration", level.locker.hideDuration, 0.001, 60);
    r.Float("unhideDuration", level.locker.unhideDuration, 0.001, 60);
    r.Float("hearDistance", level.locker.hearDistance, 0.001, 1000);
  }
  if (components.Has("GameManager")) {
    ObjectReader r(components.Get("GameManager"), "components.GameManager", level.file);
    r.OnlyKeys({"CreateLevel", "hideRooms", "randomSeed", "playerLifes"});
    r.Bool("CreateLevel", level.gameManager.CreateLevel);
    r.Bool("hideRooms", level.gameManager.hideRooms);
    r.Int("randomSeed", level.gameManager.randomSeed);
    r.Int("playerLifes", level.gameManager.playerLifes, 0, 99);
  }
  if (components.Has("Maze")) {
    ObjectReader r(components.Get("Maze"), "components.Maze", level.file);
    r.OnlyKeys({"size", "generationStepDelay", "stepsPerFrame", "doorProbability"});
    r.Pair("size", level.maze.size, 1, kMaxMazeSide, "the size in cells");
    r.Float("generationStepDelay", level.maze.generationStepDelay, 0, 10);
    r.Int("stepsPerFrame", level.maze.stepsPerFrame, 1, 100000);
    r.Float("doorProbability", level.maze.doorProbability, 0, 1);
  }
  if (components.Has("MazeDoor")) ReadMazeDoor(components.Object("MazeDoor"), level.door);
  if (components.Has("MovePad")) {
    ObjectReader r(components.Get("MovePad"), "components.MovePad", level.file);
    r.OnlyKeys({"dragRadius"});
    // A radius of zero would divide the knob's offset by nothing.
    r.Float("dragRadius", level.movePad.dragRadius, 1, 10000);
  }
  if (components.Has("PlayerMovement")) {
    ObjectReader r(components.Get("PlayerMovement"), "components.PlayerMovement", level.file);
    r.OnlyKeys({"moveSpeed", "acceleration", "turnSpeed"});
    r.Float("moveSpeed", level.player.moveSpeed, 0, 100);
    r.Float("acceleration", level.player.acceleration, 0, 1000);
    r.Float("turnSpeed", level.player.turnSpeed, 0, 1000);
  }
  if (components.Has("PlayerCamera")) {
    ObjectReader r(components.Get("PlayerCamera"), "components.PlayerCamera", level.file);
    r.OnlyKeys({"offsets", "followSpeed", "fadeOutDelay"});
    if (r.Has("offsets")) {
      const json& v = r.Get("offsets");
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        r.Fail(r.At("offsets"), "expected the offsets as [x, y, z]");
      }
      r.Vector("offsets", level.camera.offsets, -100, 100);
      // Straight above the player the camera would look along its own up.
      if (level.camera.offsets.y <= 0) r.Fail(r.At("offsets"), "expected the camera above the player (y above 0)");
    }
    r.Float("followSpeed", level.camera.followSpeed, 0, 1000);
    r.Float("fadeOutDelay", level.camera.fadeOutDelay, 0, 60);
  }
  if (components.Has("RipperAI")) ReadEnemy(components.Object("RipperAI"), level.enemy);
  if (components.Has("FootSteps")) ReadFootSteps(components.Object("FootSteps"), level.footSteps);
  ReadItemValues(components, level.items);
  if (components.Has("NoizeVizualisator")) {
    ObjectReader r(components.Get("NoizeVizualisator"), "components.NoizeVizualisator", level.file);
    r.OnlyKeys({"waves"});
    r.Int("waves", level.noise.waves, 0, 256);
  }
  if (components.Has("Ambience")) {
    ObjectReader r(components.Get("Ambience"), "components.Ambience", level.file);
    r.OnlyKeys({"volume", "heartbeat"});
    r.Float("volume", level.ambience.volume, 0, 1);
    r.Bool("heartbeat", level.ambience.heartbeat);
  }
}

}  // namespace

void ReadDifficultyComponents(const ObjectReader& components, LevelData& level) {
  components.OnlyKeys({"GameManager", "RipperAI", "FootSteps", "MazeDoor"});
  if (components.Has("GameManager")) {
    const ObjectReader r = components.Object("GameManager");
    // How the level is built stays the level's.
    r.OnlyKeys({"playerLifes"});
    r.Int("playerLifes", level.gameManager.playerLifes, 0, 99);
  }
  if (components.Has("RipperAI")) ReadEnemy(components.Object("RipperAI"), level.enemy);
  if (components.Has("FootSteps")) ReadFootSteps(components.Object("FootSteps"), level.footSteps);
  if (components.Has("MazeDoor")) ReadMazeDoor(components.Object("MazeDoor"), level.door);
}

namespace {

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
    if (r.Has("floor")) s.floor = ReadColor(r.Get("floor"), r.At("floor"), level.file);
    if (r.Has("wall")) s.wall = ReadColor(r.Get("wall"), r.At("wall"), level.file);
    level.roomSettings.push_back(s);
  }
}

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
      std::string names;
      for (const auto& k : known) names += (names.empty() ? "" : ", ") + k;
      top.Fail(place, "expected one of " + names);
    }
    level.wallVariants.push_back(list[i].get<std::string>());
  }
}

MazeDirection ReadSide(const ObjectReader& r, const std::string& place, const std::string& side) {
  static const char* const sides[] = {"north", "east", "south", "west"};
  for (int d = 0; d < MazeDirections::Count; ++d) {
    if (side == sides[d]) return static_cast<MazeDirection>(d);
  }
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
  const int sx = static_cast<int>(layout.roomOf.size());
  const int sz = sx ? static_cast<int>(layout.roomOf[0].size()) : 0;
  auto inside = [&](IntVector2 c) { return c.x >= 0 && c.z >= 0 && c.x < sx && c.z < sz; };
  if (!inside(spot.cell)) e.Fail(place + ".cell", "cell " + CellText(spot.cell) + " is outside the maze");
  std::string side;
  e.String("side", side);
  spot.side = ReadSide(e, place + ".side", side);
  const IntVector2 next = spot.cell + MazeDirections::ToIntVector2(spot.side);
  if (inside(next)) {
    bool door = false;
    for (const auto& d : layout.doors) {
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

void ReadItemSpots(const ObjectReader& r, LevelLayout& layout, const ItemValues& items) {
  auto same = [](const LevelLayout::WallSpot& a, const LevelLayout::WallSpot& b) {
    return a.cell == b.cell && a.side == b.side;
  };
  if (r.Has("lock")) {
    layout.lock = ReadWallSpot(r.Get("lock"), "layout.lock", r.File(), layout);
    if (!layout.exit) r.Fail("layout.lock", "a lock needs layout.exit, the door it keeps shut");
    if (!(layout.lock->cell == layout.exit->cell)) {
      r.Fail("layout.lock", "expected the lock in the exit cell " + CellText(layout.exit->cell));
    }
    if (layout.lock->side == layout.exit->side) r.Fail("layout.lock.side", "the exit door is on that side");
  }
  if (r.Has("cabinets")) {
    const json& list = r.Get("cabinets");
    if (!list.is_array()) r.Fail("layout.cabinets", "expected a list of {\"cell\": [x, z], \"side\": ...}");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string place = "layout.cabinets[" + std::to_string(i) + "]";
      LevelLayout::WallSpot spot = ReadWallSpot(list[i], place, r.File(), layout);
      for (const auto& other : layout.cabinets) {
        if (same(other, spot)) r.Fail(place, "another cabinet stands there");
      }
      if (layout.lock && same(*layout.lock, spot)) r.Fail(place, "the lock hangs there");
      layout.cabinets.push_back(spot);
    }
  }
  if (!layout.lock && layout.cabinets.empty()) return;
  if (!layout.lock) r.Fail("layout", "cabinets need layout.lock, where their candies go");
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
  const json& list = r.Get("lockers");
  if (!list.is_array()) r.Fail("layout.lockers", "expected a list of lockers, each {\"cell\": [x, z], \"side\": ...}");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string place = "layout.lockers[" + std::to_string(i) + "]";
    const LevelLayout::WallSpot locker = ReadWallSpot(list[i], place, r.File(), layout);
    if (layout.exit && layout.exit->cell == locker.cell && layout.exit->side == locker.side) {
      r.Fail(place + ".side", "that side of cell " + CellText(locker.cell) + " is the way out");
    }
    if (locker.cell == layout.start) r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " is the player's start");
    for (const auto& other : layout.lockers) {
      if (other.cell == locker.cell) r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " already has a locker");
    }
    // Two things in one cell would share its floor and their trigger volumes.
    for (const auto& cabinet : layout.cabinets) {
      if (cabinet.cell == locker.cell) r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " has a cabinet");
    }
    if (layout.lock && layout.lock->cell == locker.cell) {
      r.Fail(place + ".cell", "cell " + CellText(locker.cell) + " has the candy lock");
    }
    layout.lockers.push_back(locker);
  }
}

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
    if (room.id.size() != 1 || room.id[0] == '.' || room.id[0] == ' ') rr.Fail(rr.At("id"), "expected one letter naming the room");
    if (roomIndex.count(room.id[0])) rr.Fail(rr.At("id"), "room '" + room.id + "' is listed twice");
    if (!rr.Has("settings")) rr.Fail(rr.At("settings"), "missing: the room's entry of roomSettings");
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
  if (layout.rows.size() > static_cast<std::size_t>(kMaxMazeSide) ||
      layout.rows[0].size() > static_cast<std::size_t>(kMaxMazeSide)) {
    r.Fail("layout.rows", "the rows make a maze of " + std::to_string(layout.rows[0].size()) + " x " +
                              std::to_string(layout.rows.size()) + " cells; a maze has at most " +
                              std::to_string(kMaxMazeSide) + " cells on each side");
  }
  const auto width = static_cast<int32_t>(layout.rows[0].size());
  const auto depth = static_cast<int32_t>(layout.rows.size());
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    if (static_cast<int32_t>(layout.rows[i].size()) != width || width == 0) {
      r.Fail("layout.rows[" + std::to_string(i) + "]",
             "has " + std::to_string(layout.rows[i].size()) + " cells; every row needs " + std::to_string(width));
    }
  }
  IntVector2 size(width, depth);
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
    if (room.cells.empty()) r.Fail("layout.rooms[" + std::to_string(i) + "]", "room '" + room.id + "' has no cells");
    std::set<std::pair<int, int>> seen{{room.cells[0].x, room.cells[0].z}};
    std::deque<IntVector2> open{room.cells[0]};
    while (!open.empty()) {
      IntVector2 c = open.front();
      open.pop_front();
      const IntVector2 steps[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
      for (IntVector2 s : steps) {
        IntVector2 n = c + s;
        if (n.x < 0 || n.z < 0 || n.x >= width || n.z >= depth) continue;
        if (layout.roomOf[static_cast<std::size_t>(n.x)][static_cast<std::size_t>(n.z)] != static_cast<int>(i)) continue;
        if (seen.insert({n.x, n.z}).second) open.push_back(n);
      }
    }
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
      if (std::abs(a.x - b.x) + std::abs(a.z - b.z) != 1) {
        r.Fail(place, "cells " + CellText(a) + " and " + CellText(b) + " are not neighbours");
      }
      std::pair<int, int> pa{a.x, a.z}, pb{b.x, b.z};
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
      if (!hide[i].is_string() || hide[i].get<std::string>().size() != 1 ||
          !roomIndex.count(hide[i].get<std::string>()[0])) {
        r.Fail(place, "expected the letter of a room in layout.rooms");
      }
      layout.roomsToHide.push_back(roomIndex[hide[i].get<std::string>()[0]]);
    }
  }

  auto inside = [&](IntVector2 c) { return c.x >= 0 && c.z >= 0 && c.x < width && c.z < depth; };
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
    if (inside(exit.cell + MazeDirections::ToIntVector2(exit.side))) {
      e.Fail("layout.exit", "the " + side + " side of cell " + CellText(exit.cell) +
                                " is not on the edge of the maze");
    }
    layout.exit = exit;
  }
  ReadItemSpots(r, layout, level.items);
  if (r.Has("lockers")) ReadLockers(r, layout);
  level.layout = std::move(layout);
}

// Follows the parser through the file so that a failure inside a value can
// be given its place (components.MazeDoor.hearDistance, layout.doors[3]).
class PlaceTracker {
 public:
  void Event(int, json::parse_event_t event, const json& parsed) {
    using E = json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        CountItem();
        frames_.push_back({event == E::array_start, {}, -1});
        break;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case E::key:
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        break;
      case E::value:
        CountItem();
        break;
    }
  }
  // The place of the value the parser is reading now.
  std::string Next() const {
    std::string place;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        // The innermost list's next item has not been counted yet.
        place += "[" + std::to_string(i + 1 == frames_.size() ? f.items + 1 : f.items) + "]";
      } else if (!f.key.empty()) {
        place += (place.empty() ? "" : ".") + f.key;
      }
    }
    return place;
  }

 private:
  struct Frame {
    bool array = false;
    std::string key;
    long long items = -1;  // index of the list's last item seen
  };
  void CountItem() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().items;
  }
  std::vector<Frame> frames_;
};

}  // namespace

const std::vector<std::string>& KnownWallVariants() {
  static const std::vector<std::string> names = {"plain", "beam", "broken"};
  return names;
}

int32_t SureCabinetCells(IntVector2 size) {
  const int64_t x = size.x, z = size.z;
  if (x < 1 || z < 1) return 0;
  const int64_t inner = std::max<int64_t>(0, x - 2) * std::max<int64_t>(0, z - 2);
  const int64_t edge = x * z - inner;
  if (edge < 2) return 0;  // one cell: the start is the exit's cell
  const IntVector2 start(size.x / 2, size.z / 2);
  const bool startOnEdge = start.x == 0 || start.z == 0 || start.x == size.x - 1 || start.z == size.z - 1;
  return static_cast<int32_t>(edge - 1 - (startOnEdge ? 1 : 0));
}

namespace {

// A grown maze must deal its five candies and five clocks for every seed:
// maxCabineCount cabinets stay, five more give way to the clocks.
void CheckGrownDeal(const ObjectReader& top, const LevelData& level) {
  const int64_t needed = static_cast<int64_t>(level.items.maxCabineCount) + 5;
  const int32_t room = SureCabinetCells(level.maze.size);
  if (needed <= room) return;
  const std::string size = std::to_string(level.maze.size.x) + " x " + std::to_string(level.maze.size.z);
  top.Fail("components.ItemManager.maxCabineCount",
           "a grown maze of " + size + " cells has room for " + std::to_string(room) +
               " cabinets whatever its seed (one in each cell on its edge but the exit's and the start's), but the "
               "deal needs " + std::to_string(needed) + ": maxCabineCount (" +
               std::to_string(level.items.maxCabineCount) +
               ") for the candies and five for the clocks; lower maxCabineCount or grow a larger maze");
}

}  // namespace

LevelData ParseLevel(const std::string& text, const std::string& fileName) {
  if (text.size() > kMaxLevelFileBytes) {
    throw LevelFileError(fileName, "", "is larger than 1 MB, far more than any level");
  }
  json j;
  PlaceTracker places;
  // Refused as soon as it is seen: the parser's own stack would grow with
  // every level of a file of a million '['.
  struct TooDeep {};
  try {
    j = json::parse(text, [&places](int depth, json::parse_event_t event, json& parsed) {
      if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
          depth >= kMaxLevelNesting) {
        throw TooDeep{};
      }
      places.Event(depth, event, parsed);
      return true;
    });
  } catch (const TooDeep&) {
    throw LevelFileError(fileName, places.Next(),
                         "lists and objects nest more than " + std::to_string(kMaxLevelNesting) + " deep");
  } catch (const json::parse_error& e) {
    // The library's message names the byte; keep only its reason, and of
    // the text it last read only the start.
    std::string what = e.what();
    auto colon = what.find("] ");
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    const std::string lastRead = "; last read: '";
    if (auto at = reason.find(lastRead); at != std::string::npos) {
      std::string token = reason.substr(at + lastRead.size());
      if (!token.empty() && token.back() == '\'') token.pop_back();
      reason = engine::Excerpt(reason.substr(0, at), 200) + lastRead + engine::Excerpt(token, 40) + "'";
    }
    throw LevelFileError(fileName, "", "not valid JSON: " + reason);
  } catch (const json::exception& e) {
    // A number beyond a double's range, the only other failure of the
    // parser: name the place it would have gone.
    std::string what = e.what();
    auto quote = what.find('\'');
    std::string number = quote == std::string::npos ? std::string() : what.substr(quote + 1);
    if (!number.empty() && number.back() == '\'') number.pop_back();
    throw LevelFileError(fileName, places.Next(), "the number '" + engine::Excerpt(number, 40) + "' is out of range");
  }
  LevelData level;
  level.file = fileName;
  ObjectReader top(j, "", fileName);
  top.OnlyKeys({"name", "components", "roomSettings", "wallVariants", "layout"});
  top.String("name", level.name);
  ReadComponents(top, level);
  ReadRoomSettings(top, level);
  ReadWallVariants(top, level);
  bool sizeGiven = top.Has("components") && top.Get("components").contains("Maze") &&
                   top.Get("components")["Maze"].contains("size");
  if (top.Has("layout")) {
    if (level.gameManager.CreateLevel) {
      top.Fail("layout", "a level with a layout cannot also set components.GameManager.CreateLevel");
    }
    ReadLayout(top, level, sizeGiven);
  } else if (!level.gameManager.CreateLevel) {
    top.Fail("", "a level needs a layout, or components.GameManager.CreateLevel set to true");
  }
  if (!top.Has("layout")) CheckGrownDeal(top, level);
  return level;
}

LevelData ReadLevelFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) throw LevelFileError(path, "", "is a folder, not a level file");
  if (status.type() == fs::file_type::not_found) {
    const std::string where = fs::absolute(path, ec).lexically_normal().string();
    throw LevelFileError(path, "", "not found" + (where == path ? "" : " (looked for " + engine::PathExcerpt(where) + ")"));
  }
  // The largest level is far smaller than the bound.
  std::string text;
  switch (engine::ReadWholeFile(path, kMaxLevelFileBytes, text)) {
    case engine::WholeFileRead::Ok: break;
    case engine::WholeFileRead::TooLarge: throw LevelFileError(path, "", "is larger than 1 MB, far more than any level");
    case engine::WholeFileRead::Failed: throw LevelFileError(path, "", std::string("cannot be read: ") + std::strerror(errno));
  }
  return ParseLevel(text, path);
}
