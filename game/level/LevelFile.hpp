#pragma once
// A level file (levels/*.json): the designer values of the level's
// components, the maze settings, and for a laid-out level its layout.
//
//   {
//     "name": "The cellar",
//     "components": {                       // designer values by class
//       "GameManager": {"CreateLevel": false, "hideRooms": true, "playerLifes": 2},
//       "Maze": {"size": [4, 3], "generationStepDelay": 0.01, "stepsPerFrame": 1, "doorProbability": 0.1},
//       "MazeDoor": {"hearDistance": 6},
//       "MovePad": {"dragRadius": 32},        // canvas units
//       "PlayerMovement": {"moveSpeed": 4, "acceleration": 10, "turnSpeed": 5},
//       "PlayerCamera": {"offsets": [0, 4.75, -0.75], "followSpeed": 1.5, "fadeOutDelay": 0},
//       "FootSteps": {"stepsVolume": 0.5, "stepSpeed": 0.4, "maxStepNoiseDistance": 3.5},
//       "NoizeVizualisator": {"waves": 16},  // noise waves in the pool
//       "Ambience": {"volume": 0.1, "heartbeat": false},
//       "Locker": {"openAngle": 100, "closeAngle": 0, "hideDuration": 0.5, "unhideDuration": 0.1,
//                  "hearDistance": 6.5},
//       "ItemManager": {"maxCabineCount": 15, "timeValues": [1, 2, 3, 4, 5]},
//       "Cabinet": {"openTime": 3, "openAngle": 80},
//       "Clock": {"hintDegrees": [-30, -60, ...]},   // per time value
//       "CandyLockSlot": {"flipDuration": 1},
//       "ExitDoor": {"openAngle": 100, "openTime": 1.5}
//     },
//     "roomSettings": [{"floor": "#2b2622", "wall": "#6b5b4b"}],
//     "wallVariants": ["plain", "beam"],
//     "layout": {                           // laid-out levels only
//       "rows": ["AAB",                     // north row first, one letter a cell
//                "CAB",
//                "CCB"],
//       "rooms": [{"id": "A", "settings": 0}, ...],
//       "doors": [[[1, 1], [2, 1]], ...],   // pairs of neighbouring cells [x, z]
//       "roomsToHide": ["C"],
//       "start": [1, 1],                    // the player's cell; the centre cell if left out
//       "exit": {"cell": [2, 0], "side": "east"},  // through the outer wall
//       "lockers": [{"cell": [0, 2], "side": "north"}],  // back to that wall
//       "lock": {"cell": [2, 0], "side": "south"}, // a wall of the exit cell
//       "cabinets": [{"cell": [0, 0], "side": "west"}, ...]  // against walls
//     }
//
// Items come with a lock: a layout with a lock needs an exit and at least
// maxCabineCount + 5 cabinets (five hold candies, five give way to clocks).
//   }
//
// Every value not in the file keeps the code's default. Reading is strict:
// an unknown key, a wrong type, a number outside its field's range or an
// inconsistent layout is refused with the file, the place and the reason,
// before anything is built. Values are read through LevelReader
// (LevelReader.hpp); every field is listed in docs/levels.md.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MessageText.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/IntVector2.hpp"
#include "game/foundation/MazeDirection.hpp"
#include "game/flow/Difficulty.hpp"

// One line, however odd the file: what it quotes of the file is short and
// escaped (a key of thousands of bytes, a terminal's escape sequence).
class LevelFileError : public std::runtime_error {
 public:
  LevelFileError(const std::string& file, const std::string& place, const std::string& reason)
      : std::runtime_error(engine::PathExcerpt(file) + ": " + (place.empty() ? "" : engine::Excerpt(place, 80) + ": ") +
                           engine::Excerpt(reason, 300)) {}
};

// The largest level file read: designers write a few kilobytes.
constexpr std::size_t kMaxLevelFileBytes = 1u << 20;
// The deepest nesting of lists and objects read; a level nests five deep.
constexpr int kMaxLevelNesting = 32;

// The most cells a maze has on a side, grown or laid out: the largest maze
// whose navigation mesh still builds, with room to spare.
constexpr int32_t kMaxMazeSide = 256;

struct GameManagerValues {
  bool CreateLevel = false;
  bool hideRooms = true;
  int32_t randomSeed = 2;
  int32_t playerLifes = 0;
};

struct MazeValues {
  IntVector2 size{20, 20};
  float generationStepDelay = 0.01f;
  int32_t stepsPerFrame = 1;  // generation steps after each wait
  float doorProbability = 0.1f;
};

struct MazeDoorValues {
  float hearDistance = 6;
};

struct MovePadValues {
  float dragRadius = 32;
};

struct PlayerMovementValues {
  float moveSpeed = 4;
  float acceleration = 10;
  float turnSpeed = 5;
};

struct PlayerCameraValues {
  engine::Vec3 offsets{0, 4.75f, -0.75f};
  float followSpeed = 1.5f;
  float fadeOutDelay = 0;
};

struct FootStepsValues {
  float stepsVolume = 0.5f;
  float stepSpeed = 0.4f;
  float maxStepNoiseDistance = 3.5f;
};

struct NoizeVizualisatorValues {
  int32_t waves = 16;
};

struct AmbienceValues {
  float volume = 0.1f;
  bool heartbeat = false;  // the bed with a slow heartbeat under it
};

struct IdleStateValues {
  float clipLength = 1;  // seconds
  int32_t index = 0;
  float speed = 1.5f;
};

struct RipperAIValues {
  float walkSpeed = 0.6f;
  float sneakSpeed = 0.8f;
  float chaseSpeed = 1.15f;
  float speedSmooth = 1;
  float turnSpeed = 15;
  float runChance = 0.2f;
  float seeDistance = 10;
  engine::Vec2 catchDistance{0.4f, 0.6f};  // [min, max]
  engine::Vec2 seeAngle{78.6f, 180};
  engine::Vec2 detectTime{0, 0.5f};
  engine::Vec2 lostPlayerTime{2, 4};
  engine::Vec2 laughDelay{4, 8};
  float chaseMusicFadeDuration = 0.5f;
  // Three at least: the one at position 2 follows a locker search.
  std::vector<IdleStateValues> idleStates{{3.0f, 0, 1.5f}, {4.5f, 1, 1.5f}, {2.4f, 2, 1.5f}};
  // After a respawn, the fewest cells the player would walk to the enemy
  // (through passages and doors); 0 asks only for another room.
  int32_t respawnDistance = 0;
};

struct LockerValues {
  float openAngle = 100;
  float closeAngle = 0;
  float hideDuration = 0.5f;
  float unhideDuration = 0.1f;
  float hearDistance = 6.5f;
};

// The cabinets, candies, clocks, lock and exit door.
struct ItemValues {
  int32_t maxCabineCount = 15;  // cabinets left on; those beyond hold clocks
  // Dealt to the five candies, and the numbers of the lock's places.
  std::vector<int32_t> timeValues{1, 2, 3, 4, 5};
  float cabinetOpenTime = 3;    // seconds of holding the interact button
  float cabinetOpenAngle = 80;
  // The minute hand for each time value, entry k - 1 for value k.
  std::vector<float> hintDegrees{-30, -60, -90, -120, -150, -180, -210, -240, -270, -300, -330, -360};
  float flipDuration = 1;       // a pair of the lock's half turn
  float exitOpenAngle = 100;
  float exitOpenTime = 1.5f;
};

struct RoomSettingsValues {
  engine::Color floor{0.3f, 0.3f, 0.3f};
  engine::Color wall{0.5f, 0.5f, 0.5f};
};

struct LaidOutRoom {
  std::string id;
  int32_t settingsIndex = 0;
  std::vector<IntVector2> cells;  // joining order: north row first, west to east
};

struct LevelLayout {
  std::vector<std::string> rows;
  std::vector<LaidOutRoom> rooms;                        // in file order
  std::vector<std::pair<IntVector2, IntVector2>> doors;  // neighbouring cells
  std::vector<int> roomsToHide;                          // indices into rooms
  // The room index of the cell at [x][z].
  std::vector<std::vector<int>> roomOf;
  IntVector2 start{0, 0};
  // The way out: a border cell and the side of it on the maze's edge.
  struct Exit {
    IntVector2 cell{0, 0};
    MazeDirection side = MazeDirection::North;
  };
  std::optional<Exit> exit;
  // A place against a wall of a cell, facing the wall on `side`.
  struct WallSpot {
    IntVector2 cell{0, 0};
    MazeDirection side = MazeDirection::North;
  };
  std::vector<WallSpot> cabinets;
  // Lockers, their backs to a wall of their cell.
  std::vector<WallSpot> lockers;
  // The candy lock, on a wall of the exit cell beside the exit door.
  std::optional<WallSpot> lock;
};

struct LevelData {
  std::string file;
  std::string name;
  GameManagerValues gameManager;
  MazeValues maze;
  MazeDoorValues door;
  MovePadValues movePad;
  PlayerMovementValues player;
  PlayerCameraValues camera;
  RipperAIValues enemy;
  FootStepsValues footSteps;
  NoizeVizualisatorValues noise;
  AmbienceValues ambience;
  LockerValues locker;
  ItemValues items;
  std::vector<RoomSettingsValues> roomSettings;
  std::vector<std::string> wallVariants;
  std::optional<LevelLayout> layout;
  // Set by the difficulty the level is played at (DifficultyFile.hpp):
  // Practice has no enemy.
  Difficulty difficulty = Difficulty::Normal;
  bool hasEnemy = true;
};

// The wall variants the content can build.
const std::vector<std::string>& KnownWallVariants();

// The cabinets a grown maze of `size` cells has room for, whatever its
// seed: one in every cell on the maze's edge (each has an outer wall), less
// the exit's cell and the start's (the centre) when it is on the edge. Inner
// cells may have no wall at all (with one room look every inner passage of
// a grown maze opens). A grown level whose deal needs more is refused.
int32_t SureCabinetCells(IntVector2 size);

class LevelReader;
// The components a difficulty may set over a level's own values (the
// enemy, the noise it hears, the player's lives), read with the level
// file's checks. Raises LevelFileError.
void ReadDifficultyComponents(const LevelReader& components, LevelData& level);

// Raises LevelFileError.
LevelData ReadLevelFile(const std::string& path);
LevelData ParseLevel(const std::string& text, const std::string& fileName);
