// The pause screen's map in the house: it holds what the player has seen
// and nothing else: the rooms opened, the cells walked, the cabinets opened
// with their candies, the clocks read with their hours, the lockers and the
// lock of the rooms opened.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/Clock.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/scenes/EnemyContent.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/screens/PauseMap.hpp"
#include "game/ui/UIButton.hpp"

namespace {

class PauseMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    // The enemy stays out of it.
    if (auto* release = world.FindObjectOfType<ReleaseEnemy>(true)) release->SetEnabled(false);
    Steps(5);
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  PlayerMovement& Me() { return *PlayerMovement::instance; }
  // Pauses, reads what the map drew, resumes.
  PauseMap::Shown Look() {
    GameManager::instance->PauseGame();
    Steps(1);
    const PauseMap::Shown shown = world.FindObjectOfType<PauseMap>()->LastShown();
    GameManager::instance->PauseGame();
    Steps(1);
    return shown;
  }
  // Stands the player before `t` (its forward points into the thing), facing it.
  void StandBefore(const engine::Transform& t, float out) {
    const engine::Vec3 f = t.Forward();
    const engine::Vec3 flat = engine::math::Normalized(engine::Vec3(f.x, 0, f.z));
    const engine::Vec3 at = t.Position() - out * flat;
    Me().SetPosition({at.x, 0.02f, at.z});
    Me().GetTransform().SetRotation(engine::math::LookRotation(flat));
    Steps(3);
  }
  // Lockers standing in the rooms the memory holds opened.
  int LockersOpened() {
    const PlayerMemory& memory = *world.FindObjectOfType<PlayerMemory>();
    int n = 0;
    for (MazeCell* c : Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true))
      n += c->locker && c->room && memory.Opened(c->room.Get());
    return n;
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(PauseMapTest, TheMapHoldsWhatThePlayerHasSeenAndNothingElse) {
  const PlayerMemory& memory = *world.FindObjectOfType<PlayerMemory>();
  PauseMap::Shown start = Look();
  ASSERT_EQ(memory.OpenedRoomCount(), 1) << "the start room only";
  const MazeRoom* startRoom = Me().GetPlayerRoom();
  ASSERT_NE(startRoom, nullptr);
  EXPECT_EQ(start.cells, static_cast<int>(startRoom->cells.size()));
  EXPECT_EQ(start.walked, 1);
  EXPECT_EQ(start.cabinets, 0);
  EXPECT_EQ(start.clocks, 0);
  EXPECT_EQ(start.lockers, LockersOpened());

  // A cabinet of another room, held open.
  Cabinet* cabinet = nullptr;
  for (Cabinet* c : world.FindObjectsOfType<Cabinet>()) {
    if (c->sceneObject().ActiveInHierarchy() && c->candy && c->sceneObject().GetComponentInParent<MazeCell>() &&
        c->sceneObject().GetComponentInParent<MazeCell>()->room.Get() != startRoom)
      cabinet = c;
  }
  ASSERT_NE(cabinet, nullptr);
  StandBefore(cabinet->transform(), 0.3f);
  ASSERT_EQ(Me().InteractableObject.Get(), cabinet);
  Me().interactButton->IsPressed = true;
  Steps(200);
  Me().interactButton->IsPressed = false;
  ASSERT_TRUE(cabinet->IsOpen);
  // A clock, read.
  Clock* clock = nullptr;
  for (Clock* c : world.FindObjectsOfType<Clock>()) {
    if (c->sceneObject().ActiveInHierarchy() && c->timeValue > 0) clock = c;
  }
  ASSERT_NE(clock, nullptr);
  StandBefore(clock->transform(), 0.45f);
  ASSERT_EQ(Me().InteractableObject.Get(), clock);
  Me().lookButton->IsPressed = true;
  Steps(5);
  Me().lookButton->IsPressed = false;
  Steps(5);
  ASSERT_EQ(memory.Clocks().size(), 1u);
  EXPECT_EQ(memory.Clocks()[0].hour, clock->timeValue);
  EXPECT_EQ(memory.Clocks()[0].candy, clock->candyIcon);

  PauseMap::Shown later = Look();
  EXPECT_EQ(later.cabinets, 1);
  EXPECT_EQ(later.candies, 1);
  EXPECT_EQ(later.clocks, 1);
  EXPECT_GE(later.walked, 3);
  EXPECT_GT(later.cells, start.cells);
  EXPECT_EQ(later.lockers, LockersOpened());
  // Only the opened rooms' cells are drawn.
  int openedCells = 0;
  for (MazeCell* c : Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true))
    openedCells += c->room && memory.Opened(c->room.Get());
  EXPECT_EQ(later.cells, openedCells);
  const int allCells = static_cast<int>(Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true).size());
  EXPECT_LT(later.cells, allCells) << "the house has rooms not yet opened";

  // The lock's place shows once its room has been stood in, not before.
  CandyLock* lock = world.FindObjectOfType<CandyLock>(true);
  ASSERT_NE(lock, nullptr);
  MazeCell* lockCell = lock->sceneObject().GetComponentInParent<MazeCell>();
  ASSERT_NE(lockCell, nullptr);
  EXPECT_EQ(later.lock, memory.Opened(lockCell->room.Get()));
  // Its room comes into sight as a door into it would show it.
  lockCell->room->Show(false);
  StandBefore(lock->transform(), -0.5f);  // its face looks out into its cell
  EXPECT_TRUE(Look().lock);
}
