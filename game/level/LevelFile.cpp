/*
 * Turns a level file into a LevelData that starts at the code's defaults, so that a key left out
 * keeps its default. ReadLevelFile fetches the text and ParseLevel does the rest: it parses the
 * JSON within a bound on size and nesting, reads the components, then the room settings, wall
 * variants and layout, and stops at the first fault with its place and reason. Rules that span
 * several values are checked once those values are in. The enemy, footstep and door readers also
 * serve ReadDifficultyComponents, which writes a difficulty's values over a level already read.
 */
#include "game/level/LevelFile.hpp"

#include "engine/core/WholeFile.hpp"
#include "game/level/LevelLayoutReader.hpp"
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


// A range as [min, max] with lo <= min <= max <= hi.
void ReadRange(const ObjectReader& r, const std::string& key, engine::Vec2& out, double lo, double hi) {
  r.Range(key, out, lo, hi);
}

// e arrives holding the defaults or, for a difficulty, the level's own values; a key left out
// keeps what is there.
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
  // The upper bound is twice the number of cells in the largest maze that Maze.size allows.
  r.Int("respawnDistance", e.respawnDistance, 0, 2 * kMaxMazeSide * kMaxMazeSide);
  // Returns here when no list is given, so a new key has to be read above this line or it would be
  // skipped along with the idles.
  if (!r.Has("idleStates")) return;
  const json& list = r.Get("idleStates");
  // The idle after a locker search is the one at position 2.
  if (!list.is_array() || list.size() < 3) r.Fail(r.At("idleStates"), "expected a list of at least three idles");
  // A given list replaces the old one whole; idles are not merged by position. Cleared only after
  // the list has passed its check.
  e.idleStates.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    ObjectReader s(list[i], r.At("idleStates") + "[" + std::to_string(i) + "]", r.File());
    s.OnlyKeys({"length", "index", "speed"});
    // Starts from the type's defaults, so a key left out does not inherit from the idle that stood
    // at this position before.
    IdleStateValues idle;
    // With the speed's range below, length over speed stays between 0.01 / 100 = 0.0001 and 600 /
    // 0.01 = 60000, so it is neither zero nor endless.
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
  // An absent key keeps the list already in out. A given list must hold at least one number and
  // replaces the old one whole.
  if (!r.Has(key)) return;
  const json& v = r.Get(key);
  if (!v.is_array() || v.empty()) r.Fail(r.At(key), "expected a list of numbers");
  out.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string place = LevelIndex(r.At(key), i);
    if constexpr (std::is_integral_v<T>) {
      // The bounds come in as doubles and lose their fraction here, so a list of integers needs
      // whole bounds, such as the 1 and 1000 of timeValues.
      out.push_back(ReadLevelInt(v[i], place, r.File(), static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
    } else {
      out.push_back(ReadLevelFloat(v[i], place, r.File(), lo, hi));
    }
  }
}

// Takes the whole components object and not one component, because the checks at the end span
// ItemManager and Clock. They stand outside the ifs, so a file that sets just one of the two lists
// is still checked against the default of the other.
void ReadItemValues(const ObjectReader& components, ItemValues& items) {
  if (components.Has("ItemManager")) {
    ObjectReader r(components.Get("ItemManager"), "components.ItemManager", components.File());
    r.OnlyKeys({"maxCabineCount", "timeValues"});
    // At least 5, because the deal puts each of the five candies into a remaining cabinet of its
    // own.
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
  // Both counts are needed. 1, 2, 3, 4, 4 has five values but four distinct ones; 1, 2, 3, 4, 5, 5
  // has five distinct ones but six values.
  std::set<int32_t> distinct(items.timeValues.begin(), items.timeValues.end());
  if (items.timeValues.size() != 5 || distinct.size() != 5) {
    components.Fail(place, "expected five different time values, one for each candy");
  }
  // The set is sorted and holds five values by now, so its last one exists and is the largest.
  // With 12 hints, a time value of 12 passes and 13 is refused.
  if (*distinct.rbegin() > static_cast<int32_t>(items.hintDegrees.size())) {
    components.Fail(place, "time value " + std::to_string(*distinct.rbegin()) + " has no entry in components.Clock.hintDegrees");
  }
}

void ReadComponents(const ObjectReader& top, LevelData& level) {
  // Without components the level stays at its defaults, and the checks in ReadItemValues do not
  // run.
  if (!top.Has("components")) return;
  ObjectReader components(top.Get("components"), "components", level.file);
  // A new component needs both its name here and a block that reads it: without the name it is
  // refused, and without the block it would be accepted and ignored. The item components have
  // their blocks in ReadItemValues.
  components.OnlyKeys({"GameManager", "Maze", "MazeDoor", "MovePad", "PlayerMovement", "PlayerCamera", "FootSteps",
                       "NoizeVizualisator", "RipperAI", "Ambience", "ItemManager", "Cabinet", "Clock",
                       "CandyLockSlot", "ExitDoor", "Locker"});
  if (components.Has("Locker")) {
    ObjectReader r(components.Get("Locker"), "components.Locker", level.file);
    r.OnlyKeys({"openAngle", "closeAngle", "hideDuration", "unhideDuration", "hearDistance"});
    r.Float("openAngle", level.locker.openAngle, -180, 180);
    r.Float("closeAngle", level.locker.closeAngle, -180, 180);
    // Locker divides the elapsed time by this and by unhideDuration to place the player, so
    // neither may be zero: a first frame of no length would give 0 / 0.
    r.Float("hideDuration", level.locker.hideDuration, 0.001, 60);
    r.Float("unhideDuration", level.locker.unhideDuration, 0.001, 60);
    // Locker divides the enemy's distance by this to get the volume, hence a lower bound above
    // zero.
    r.Float("hearDistance", level.locker.hearDistance, 0.001, 1000);
  }
  if (components.Has("GameManager")) {
    ObjectReader r(components.Get("GameManager"), "components.GameManager", level.file);
    r.OnlyKeys({"CreateLevel", "hideRooms", "randomSeed", "playerLifes"});
    // ParseLevel weighs this against the layout: a level must have one of the two and may not have
    // both.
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
      // The length is tested before v[0] to v[2] are touched, since indexing a constant JSON array
      // past its end is undefined. The range of each number is left to Vector below.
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

// DifficultyLevels calls this twice: in Parse on default values, to bring out faults early, and in
// Apply on a copy of the level. The checks that span components are not repeated here, so Maze,
// ItemManager or Clock could not join the list without them: a difficulty could then break a deal
// that ParseLevel had accepted.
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

// Follows the parser through the file so that a failure inside a value can
// be given its place (components.MazeDoor.hearDistance, layout.doors[3]).
class PlaceTracker {
 public:
  void Event(int, json::parse_event_t event, const json& parsed) {
    using E = json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        // Counted before the push, so that a nested list or object counts as an item of the list
        // around it and not of itself. The new list starts at -1, which makes its first item
        // number 0.
        CountItem();
        frames_.push_back({event == E::array_start, {}, -1});
        break;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case E::key:
        // The key stays until the next one replaces it, so it still names the place while its
        // value, however deep, is being read.
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        break;
      case E::value:
        CountItem();
        break;
    }
  }
  // The place of the value the parser is reading now.
  std::string Next() const {
    // In {"doors": [1, {"a": 2}]}, while 2 is read, the frames are an object at key doors, a list
    // at item 1 and an object at key a, which gives doors[1].a. While 1 is read, the list is
    // innermost and still at -1, so adding one gives doors[0].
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
  // One open list or object. An object uses key, which is empty until its first key is read, and a
  // list uses items.
  struct Frame {
    bool array = false;
    std::string key;
    long long items = -1;  // index of the list's last item seen
  };
  void CountItem() {
    // A value under a key, or one that is the whole document, belongs to no list and counts
    // nothing.
    if (!frames_.empty() && frames_.back().array) ++frames_.back().items;
  }
  std::vector<Frame> frames_;
};

}  // namespace

const std::vector<std::string>& KnownWallVariants() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = {"plain", "beam", "broken"};
  return names;
}

// Counts the cells on the maze's edge, less one for the exit and one more if the start lies there
// too. For 5 x 4 the inside is 3 * 2 = 6 and the edge 20 - 6 = 14; the start (2, 2) is inside,
// which leaves 13. For 2 x 5 all 10 cells are edge and the start (1, 2) is one of them, which
// leaves 8.
int32_t SureCabinetCells(IntVector2 size) {
  // Widened to 64 bits before multiplying, so that large sides cannot overflow the product.
  const int64_t x = size.x, z = size.z;
  if (x < 1 || z < 1) return 0;
  // A side of 1 must count as no inside. Unclamped, 1 x 5 would give -1 * 3 = -3 and so an edge of
  // 8 cells in a maze of 5.
  const int64_t inner = std::max<int64_t>(0, x - 2) * std::max<int64_t>(0, z - 2);
  const int64_t edge = x * z - inner;
  if (edge < 2) return 0;  // one cell: the start is the exit's cell
  const IntVector2 start(size.x / 2, size.z / 2);
  // True only when a side is 1 or 2: from 3 on, half the side falls strictly between the first and
  // last cell.
  const bool startOnEdge = start.x == 0 || start.z == 0 || start.x == size.x - 1 || start.z == size.z - 1;
  return static_cast<int32_t>(edge - 1 - (startOnEdge ? 1 : 0));
}

namespace {

// A grown maze must deal its five candies and five clocks for every seed:
// maxCabineCount cabinets stay, five more give way to the clocks.
void CheckGrownDeal(const ObjectReader& top, const LevelData& level) {
  // A maxCabineCount of 15 needs 20 cells. A 6 x 6 maze has 20 on its edge, less the exit's, so
  // its 19 are too few; 6 x 7 offers 21 and passes.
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
  // Tested here as well as in ReadLevelFile, for callers that pass text of their own.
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
        // The parser gives the outermost value depth 0, so a list or object starting at depth
        // kMaxLevelNesting is one too many. Thrown before places hears of it, so that Next still
        // names the spot where the refused value would have gone.
        throw TooDeep{};
      }
      places.Event(depth, event, parsed);
      // True keeps the value: the callback watches the parse and drops nothing.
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
      // The closing quote comes off before the token is shortened and goes back on after, so that
      // a cut token still ends in one.
      if (!token.empty() && token.back() == '\'') token.pop_back();
      // The two parts are shortened separately, so a long token cannot crowd out the reason.
      reason = engine::Excerpt(reason.substr(0, at), 200) + lastRead + engine::Excerpt(token, 40) + "'";
    }
    throw LevelFileError(fileName, "", "not valid JSON: " + reason);
  } catch (const json::exception& e) {
    // A number beyond a double's range, the only other failure of the
    // parser: name the place it would have gone.
    std::string what = e.what();
    auto quote = what.find('\'');
    // The library quotes the number in its message: from '1e999' this takes 1e999. Without a quote
    // the number stays empty.
    std::string number = quote == std::string::npos ? std::string() : what.substr(quote + 1);
    if (!number.empty() && number.back() == '\'') number.pop_back();
    throw LevelFileError(fileName, places.Next(), "the number '" + engine::Excerpt(number, 40) + "' is out of range");
  }
  LevelData level;
  level.file = fileName;
  ObjectReader top(j, "", fileName);
  top.OnlyKeys({"name", "components", "roomSettings", "wallVariants", "layout"});
  top.String("name", level.name);
  // Components come first: the layout rules and the check of the grown deal below use the
  // CreateLevel, maze size and maxCabineCount read here.
  ReadComponents(top, level);
  ReadRoomSettings(top, level);
  ReadWallVariants(top, level);
  // Asked of the JSON, because level.maze.size cannot tell a given size from the default. The
  // order of the tests matters: a constant JSON object may be indexed only with a key it holds.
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
  // Without a layout the maze is grown, as the branch above has already refused a level with
  // neither. A level with a layout skips this check.
  if (!top.Has("layout")) CheckGrownDeal(top, level);
  return level;
}

LevelData ReadLevelFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A folder and a missing file are told apart before the read, so that each gets its own message.
  // Other lookup failures go on to the read.
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) throw LevelFileError(path, "", "is a folder, not a level file");
  if (status.type() == fs::file_type::not_found) {
    // Shows where a relative path led: levels/a.json looked up from /game gives
    // /game/levels/a.json. Left out of the message when it would only repeat the path.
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
  // The path serves as the file name, so that faults found while parsing name the file that was
  // asked for.
  return ParseLevel(text, path);
}
