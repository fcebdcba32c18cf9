// The enemy learns across runs: a catch of a player hidden in a locker in
// the shipped cellar is kept in settings.db, the program's --get-setting
// shows it, and the next run searches lockers with it.
#include <gtest/gtest.h>

#include "support/MazeCells.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/SettingsStore.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

// The cellar loaded from the shipped files with `dir`'s settings.db.
class CellarRun {
 public:
  explicit CellarRun(const std::string& dir) : store_(dir) {
    engine::Settings::Install(&store_);
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
    world_.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    world_.RunFrames(3);
  }
  ~CellarRun() {
    engine::SceneManager::ClearRegistry();
    engine::Settings::Install(nullptr);
  }
  engine::World& world() { return world_; }
  engine::SettingsStore& store() { return store_; }
  MazeCell& Cell(int x, int z) const { return CellAt(x, z); }

 private:
  engine::SettingsStore store_;
  engine::World world_{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST(LockerCatchesTest, ACatchOfAHiddenPlayerIsStoredAndTheNextRunSearchesLockersWithIt) {
  char pattern[] = "/tmp/maze-catches-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  {
    CellarRun run(dir);
    RipperAI& ai = *RipperAI::instance;
    PlayerMovement& player = *PlayerMovement::instance;
    EXPECT_FLOAT_EQ(ai.checkChance, 0);
    // The player hides in the start room's locker while the enemy is away.
    ai.sceneObject().SetActive(false);
    MazeCell& cell = run.Cell(0, 0);
    Locker& locker = *cell.locker;
    player.SetPosition(locker.enterPosition->Position() + engine::Vec3(0, 0.02f, 0));
    player.GetTransform().SetRotation(engine::math::LookRotation(-locker.FaceDirection()));
    for (int i = 0; i < 90 && !player.IsHidden; ++i) run.world().Step();
    ASSERT_TRUE(player.IsHidden);
    run.world().RunFrames(120);
    // The enemy comes to search that very locker.
    ai.sceneObject().SetActive(true);
    ai.StopAllRoutines();
    ai.agent->Warp(cell.Position() + locker.FaceDirection() * 0.2f);
    ai.DoPlayerCalculations();
    ai.StartRoutine(ai.CheckLocker(locker));
    run.world().RunFrames(15);
    ASSERT_TRUE(player.IsCatched);
    EXPECT_FLOAT_EQ(run.store().GetFloat(RipperAI::kCatchesKey, -1), 1);
  }

  app::Options o;
  o.dataDir = dir;
  o.getSettings = {RipperAI::kCatchesKey};
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::Run(o), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "catches=1\n");

  {
    CellarRun next(dir);
    EXPECT_FLOAT_EQ(RipperAI::instance->lockerCatchTimes, 1);
    EXPECT_FLOAT_EQ(RipperAI::instance->checkChance, 0.1f);
  }
  std::filesystem::remove_all(dir);
}

// A count set by hand is a whole number, stored as one; the enemy reads it
// as the float it keeps, and --get-setting shows what it reads.
TEST(LockerCatchesTest, ACountSetAsAWholeNumberIsTheCountTheEnemyReads) {
  char pattern[] = "/tmp/maze-catches-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  struct Case {
    const char* set;
    const char* shown;
    float chance;
  } cases[] = {{"catches=3", "catches=3\n", 0.3f}, {"catches=2.5", "catches=2.5\n", 0.25f}, {"catches=0", "catches=0\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    app::Options o;
    o.dataDir = dir;
    o.setSettings = {c.set};
    o.getSettings = {RipperAI::kCatchesKey};
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::Run(o), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown);
    CellarRun run(dir);
    EXPECT_FLOAT_EQ(RipperAI::instance->checkChance, c.chance);
  }
  std::filesystem::remove_all(dir);
}
