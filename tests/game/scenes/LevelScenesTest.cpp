/*
 * Builds levels from short JSON texts, runs them headless and judges the result by the maze's JSON
 * dump. RunLevel registers both scenes, seeds the shared random source, loads one scene and steps
 * until the maze is complete; the dump it returns outlives the world, so runs can be compared side
 * by side. The last test uses the cellar's own file instead and watches the error log while a
 * level with an open close-up is torn down.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/maze/MazeDump.hpp"
#include "game/player/ViewCamera.hpp"

namespace {

const char* kGenerated = R"({
  "components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [6, 5], "generationStepDelay": 0, "doorProbability": 0.3},
                 "ItemManager": {"maxCabineCount": 5}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}, {"floor": "#505050", "wall": "#606060"}],
  "wallVariants": ["plain", "beam", "broken"]
})";

// Rows are written north first, so the upper row is z = 1 and the lower z = 0: C is cell (0, 0)
// and the upper B is (2, 1).
const char* kLaidOut = R"({
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {
    "rows": ["AAB",
             "CAB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}, {"id": "C", "settings": 0}],
    "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]],
    "roomsToHide": ["C"]
  }
})";

// Loads a level scene and runs it until its maze is complete.
nlohmann::json RunLevel(int index, uint32_t seed) {
  RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(kLaidOut, "laid-out.json"));
  // The seed must be set before the load, so that numbers drawn while the scene is built repeat
  // too.
  engine::Random::Shared().Seed(seed);
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(index);
  for (int i = 0; i < 2000 && !(Maze::instance && Maze::instance->isComplete); ++i) world.Step();
  EXPECT_TRUE(Maze::instance && Maze::instance->isComplete);
  auto dump = nlohmann::json::parse(DumpMaze(*Maze::instance, GameManager::instance->randomSeed));
  engine::SceneManager::ClearRegistry();
  return dump;
}

}  // namespace

TEST(LevelScenesTest, LaidOutLevelMatchesItsLayout) {
  nlohmann::json d = RunLevel(kLaidOutLevelIndex, 1);
  // The dump carries the GameManager's randomSeed, not the number given to RunLevel: seeding with
  // 1 yields 2 here.
  EXPECT_EQ(d["seed"], 2);
  EXPECT_EQ(d["size"], nlohmann::json::parse("[3, 2]"));
  ASSERT_EQ(d["rooms"].size(), 3u);
  // A's cells come in reading order of the rows: (0, 1) and (1, 1) from the upper one, then (1, 0)
  // from the lower.
  EXPECT_EQ(d["rooms"][0]["cells"], nlohmann::json::parse("[[0, 1], [1, 1], [1, 0]]"));
  EXPECT_EQ(d["rooms"][1]["settingsIndex"], 1);
  std::map<std::pair<int, int>, nlohmann::json> cells;
  for (auto& c : d["cells"]) cells[{c["x"], c["z"]}] = c;
  auto edge = [&](int x, int z, int dir) { return cells[{x, z}]["edges"][dir]; };
  // North, East, South, West.
  EXPECT_EQ(edge(1, 1, 1)["kind"], "door");      // A to B
  EXPECT_EQ(edge(2, 1, 3)["kind"], "door");
  EXPECT_EQ(edge(0, 0, 1)["kind"], "door");      // C to A
  EXPECT_EQ(edge(0, 1, 1)["kind"], "passage");   // inside A
  EXPECT_EQ(edge(1, 1, 2)["kind"], "passage");
  EXPECT_EQ(edge(0, 1, 2)["kind"], "wall");      // A above C, no door
  EXPECT_EQ(edge(0, 1, 0)["kind"], "wall");      // border
  EXPECT_TRUE(edge(0, 1, 0)["other"].is_null());
  EXPECT_EQ(edge(2, 0, 0)["other"], nlohmann::json::parse("[2, 1]"));
}

TEST(LevelScenesTest, GeneratedLevelIsTheSameForTheSameSeed) {
  nlohmann::json a = RunLevel(kGeneratedLevelIndex, 7);
  nlohmann::json b = RunLevel(kGeneratedLevelIndex, 7);
  nlohmann::json c = RunLevel(kGeneratedLevelIndex, 8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a["seed"], c["seed"]);
  EXPECT_NE(a["cells"], c["cells"]);
  EXPECT_EQ(a["cells"].size(), 30u);
}

// Leaving a level with a close-up open (a clock's, the lock's, the
// drawing's), by a reload or by the program's end, logs no error: the
// player and the screen effects may go before the close-up.
TEST(LevelScenesTest, LeavingWithACloseUpOpenLogsNoError) {
  RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ReadLevelFile("levels/cellar.json"));
  for (const char* camera : {"Clock Camera", "Lock Camera", "Drawing Camera"}) {
    for (bool reload : {true, false}) {
      SCOPED_TRACE(std::string(camera) + (reload ? ", reloaded" : ", at the end"));
      engine::Random::Shared().Seed(3);
      {
        engine::World world(engine::WorldOptions{1.0 / 60});
        world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
        for (int i = 0; i < 60 && !(ItemManager::instance && ItemManager::instance->IsDealt()); ++i) world.Step();
        engine::SceneObject* view = world.FindByName(camera, true);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetComponent<ViewCamera>(), nullptr);
        view->SetActive(true);
        world.RunFrames(2);
        // Cleared only once the close-up is open, so that the count below covers nothing but the
        // leaving.
        engine::Log::Clear();
        if (reload) {
          world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
          world.RunFrames(2);
        }
      }
      // Counted after the inner block, because without a reload the teardown happens in the
      // world's destructor.
      EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
    }
  }
  engine::SceneManager::ClearRegistry();
}
