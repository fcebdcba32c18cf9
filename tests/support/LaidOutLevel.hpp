#pragma once
// Loads the laid-out level scene from a level text, as the program does from
// its file; the generated level it registers beside it is a small 4 x 4 one,
// the smallest with room for the item deal.
// The caller clears the scene list when done (SceneManager::ClearRegistry).
#include <cstdint>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"

// Three rooms over 3 x 2 cells with two doors, the player in the west,
// one life to lose before the last catch.
inline const char* kThreeRoomsOneLife = R"({
  "components": {"GameManager": {"hideRooms": false, "playerLifes": 1}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}],
  "layout": {
    "rows": ["AAB",
             "ACB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}, {"id": "C", "settings": 0}],
    "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]],
    "start": [0, 1]
  }
})";

// Two rooms side by side over 2 x 2 cells, the door between (0, 1) and
// (1, 1) on the line x = 0, the player in the west.
inline const char* kTwoRoomsOneDoor = R"({
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {
    "rows": ["AB",
             "AB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}],
    "doors": [[[0, 1], [1, 1]]],
    "start": [0, 1]
  }
})";

inline void LoadLaidOutLevel(engine::World& world, const char* laidOut, uint32_t seed) {
  static const char* kGenerated = R"({"components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [4, 4]},
                                                  "ItemManager": {"maxCabineCount": 5}}})";
  RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(laidOut, "laid-out.json"));
  engine::Random::Shared().Seed(seed);
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
}
