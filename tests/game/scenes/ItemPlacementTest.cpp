#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

// The shipped levels, the grown one growing at once.
void RegisterShippedLevels() {
  LevelData generated = ReadLevelFile("levels/generated.json");
  generated.maze.generationStepDelay = 0;
  generated.maze.stepsPerFrame = 100000;
  RegisterLevelScenes(generated, ReadLevelFile("levels/cellar.json"));
}

bool Reachable(engine::Vec3 from, engine::Vec3 to) {
  engine::NavMeshHit a, b;
  if (!engine::NavMesh::SamplePosition(from, a, 0.3f) || !engine::NavMesh::SamplePosition(to, b, 0.3f)) return false;
  engine::NavMeshPath path;
  return engine::NavMesh::CalculatePath(a.position, b.position, path) &&
         path.status == engine::NavMeshPathStatus::PathComplete;
}

// Loads a level and runs it until the items are dealt; then every cabinet,
// every clock, the lock and the way out must be walkable from the start.
void ExpectEverythingReachable(int scene, uint32_t seed, std::size_t cabinets) {
  engine::Random::Shared().Seed(seed);
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(scene);
  for (int i = 0; i < 600 && !(ItemManager::instance && ItemManager::instance->IsDealt()); ++i) world.Step();
  ASSERT_TRUE(ItemManager::instance && ItemManager::instance->IsDealt()) << "seed " << seed;
  const engine::Vec3 start = PlayerMovement::instance->Position();
  std::size_t count = 0, clocks = 0;
  for (MazeRoom* room : Maze::instance->GetRooms()) {
    for (const auto& cabinet : room->roomCabinets) {
      ++count;
      const engine::Vec3 front = cabinet->GetPosition();
      EXPECT_TRUE(Reachable(start, front)) << "seed " << seed << ": " << cabinet->name() << " at " << front.x << ", "
                                           << front.z;
      if (cabinet->root->ChildCount() > 0) {
        ++clocks;
        const engine::Transform& clock = cabinet->root->GetChild(0);
        EXPECT_TRUE(Reachable(start, clock.Position() - 0.35f * clock.Forward())) << "seed " << seed;
      }
    }
  }
  EXPECT_EQ(count, cabinets) << "seed " << seed;
  EXPECT_EQ(clocks, 5u) << "seed " << seed;
  ASSERT_NE(world.FindByName("Candy Lock", true), nullptr);
  // Nothing else stands in the exit cell.
  const MazeCell* exitCell = world.FindByName("Candy Lock", true)->transform().Parent()->sceneObject().GetComponent<MazeCell>();
  ASSERT_NE(exitCell, nullptr);
  EXPECT_TRUE(exitCell->locker.IsEmpty()) << "seed " << seed;
  for (const auto& cabinet : exitCell->room->roomCabinets) {
    EXPECT_GT(engine::math::Distance(cabinet->transform().Position(), exitCell->Position()), 0.6f) << "seed " << seed;
  }
  const engine::Transform& lock = world.FindByName("Candy Lock", true)->transform();
  EXPECT_TRUE(Reachable(start, lock.Position() + 0.45f * lock.Forward())) << "seed " << seed;
  // The exit lies past the door beyond the maze's edge: its cell's centre
  // is the last walkable point.
  const engine::Transform& exit = world.FindByName("Exit")->transform();
  EXPECT_TRUE(Reachable(start, exit.Position() - exit.Forward())) << "seed " << seed;
}

}  // namespace

TEST(ItemPlacementTest, EverythingInTheGrownMazeIsReachableFromTheStart) {
  RegisterShippedLevels();
  const LevelData generated = ReadLevelFile("levels/generated.json");
  const std::size_t cabinets = static_cast<std::size_t>(generated.items.maxCabineCount) + 5;
  for (uint32_t seed = 1; seed <= 50; ++seed) ExpectEverythingReachable(kGeneratedLevelIndex, seed, cabinets);
  engine::SceneManager::ClearRegistry();
}

TEST(ItemPlacementTest, EverythingInTheHouseIsReachableFromTheStart) {
  RegisterShippedLevels();
  const LevelData house = ReadLevelFile("levels/cellar.json");
  ExpectEverythingReachable(kLaidOutLevelIndex, 1, house.layout->cabinets.size());
  engine::SceneManager::ClearRegistry();
}

namespace {

// A grown level's text: `looks` room looks (one look opens every inner
// passage of the maze), growing at once.
std::string GrownLevel(IntVector2 size, double doorProbability, int maxCabineCount, int looks) {
  std::string settings;
  for (int i = 0; i < looks; ++i) {
    settings += std::string(i ? ", " : "") + R"({"floor": "#1)" + std::to_string(i) + R"(1010", "wall": "#202020"})";
  }
  return R"({"components": {"GameManager": {"CreateLevel": true},
    "Maze": {"size": [)" + std::to_string(size.x) + ", " + std::to_string(size.z) +
         R"(], "generationStepDelay": 0, "stepsPerFrame": 100000, "doorProbability": )" +
         std::to_string(doorProbability) + R"(},
    "ItemManager": {"maxCabineCount": )" + std::to_string(maxCabineCount) + R"(}},
    "roomSettings": [)" + settings + "]}";
}

// Grows the level with `seed` and checks its deal: five candies in five
// standing cabinets, five clocks in five others that gave way, the lock and
// the exit, and nothing logged as an error.
void ExpectTheDeal(const LevelData& level, uint32_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  RegisterLevelScenes(level, ReadLevelFile("levels/cellar.json"));
  engine::Random::Shared().Seed(seed);
  engine::Log::Clear();
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kGeneratedLevelIndex);
  for (int i = 0; i < 300 && !(ItemManager::instance && ItemManager::instance->IsDealt()); ++i) world.Step();
  ASSERT_TRUE(ItemManager::instance && ItemManager::instance->IsDealt());
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
  std::set<const Candy*> candies;
  int standing = 0, clocks = 0;
  for (Cabinet* cabinet : world.FindObjectsOfType<Cabinet>(true)) {
    if (cabinet->sceneObject().ActiveSelf()) {
      ++standing;
      if (cabinet->candy) candies.insert(cabinet->candy.Get());
    } else if (cabinet->root->ChildCount() > 0 && cabinet->root->GetChild(0).sceneObject().GetComponent<Clock>()) {
      ++clocks;
    }
  }
  EXPECT_EQ(candies.size(), 5u);
  EXPECT_EQ(standing, level.items.maxCabineCount);
  EXPECT_EQ(clocks, 5);
  EXPECT_NE(world.FindByName("Candy Lock", true), nullptr);
  EXPECT_NE(world.FindByName("Exit", true), nullptr);
}

}  // namespace

// Every grown level the reader takes deals its items for every seed tried;
// one whose maze may have too few cells with a wall for its cabinets is
// refused at load, naming the value.
TEST(ItemPlacementTest, EveryGrownLevelTheReaderTakesDealsItsItemsForEverySeed) {
  struct Case {
    IntVector2 size;
    int maxCabineCount;
    bool taken;
  } cases[] = {
      {{1, 1}, 5, false},  {{3, 3}, 5, false},   {{2, 5}, 5, false},  {{1, 12}, 5, true},  {{12, 1}, 5, true},
      {{2, 6}, 5, true},   {{4, 4}, 5, true},    {{4, 4}, 6, true},   {{4, 4}, 7, false},  {{5, 5}, 10, true},
      {{5, 5}, 15, false}, {{8, 8}, 15, true},   {{8, 8}, 22, true},  {{8, 8}, 1000, false}, {{20, 20}, 70, true},
      {{20, 20}, 71, false},
  };
  int grown = 0;
  for (const Case& c : cases) {
    for (double doors : {0.0, 0.15, 1.0}) {
      for (int looks : {1, 3}) {
        const std::string name = std::to_string(c.size.x) + " x " + std::to_string(c.size.z) + ", maxCabineCount " +
                                 std::to_string(c.maxCabineCount) + ", doors " + std::to_string(doors) + ", " +
                                 std::to_string(looks) + " looks";
        SCOPED_TRACE(name);
        const std::string text = GrownLevel(c.size, doors, c.maxCabineCount, looks);
        if (!c.taken) {
          try {
            ParseLevel(text, "grown.json");
            ADD_FAILURE() << "taken";
          } catch (const LevelFileError& e) {
            EXPECT_NE(std::string(e.what()).find("grown.json: components.ItemManager.maxCabineCount: a grown maze of"),
                      std::string::npos)
                << e.what();
          }
          continue;
        }
        const LevelData level = ParseLevel(text, "grown.json");
        // The large maze costs more to grow: fewer seeds.
        const uint32_t seeds = c.size.x * c.size.z > 100 ? 3 : 25;
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
          ExpectTheDeal(level, seed);
          ++grown;
        }
      }
    }
  }
  EXPECT_GT(grown, 0);
  engine::SceneManager::ClearRegistry();
}
