#include <gtest/gtest.h>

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
