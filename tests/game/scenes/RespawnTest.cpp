// A fair respawn, over many seeds of the house and of grown mazes, at the
// shipped difficulties: the enemy comes back in a room other than the
// player's, and on Easy and Normal a player who stands still at the start
// is not caught within 5 s of getting control back.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/enemy/RespawnPlacement.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "support/LaidOutLevel.hpp"

namespace {

struct Respawned {
  bool sameRoom = false;
  int stepsApart = 0;          // walking steps, cell to cell
  double caughtAfter = -1;     // seconds of control before the next catch; -1: none in the window
};

MazeCell* CellOf(engine::Vec3 position) {
  std::vector<MazeRoom*> rooms = Maze::instance->GetRooms();
  engine::RaycastHit hit;
  MazeCell* under = nullptr;
  if (engine::Physics::Raycast(position + engine::Vec3(0, 0.05f, 0), -engine::math::kUp, hit, 1.0f,
                               GameManager::instance->groundLayer)) {
    under = hit.collider->sceneObject().GetComponentInParent<MazeCell>();
  }
  return CellNear(rooms, under, position);
}

// Plays `scene` until the enemy is out, catches the player, and watches the
// respawn and `watchSeconds` of a player who gives no input.
Respawned CatchAndRespawn(int scene, uint32_t seed, double watchSeconds) {
  engine::Random::Shared().Seed(seed);
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(scene);
  for (int i = 0; i < 4000 && !(RipperAI::instance && RipperAI::instance->sceneObject().ActiveSelf()); ++i) world.Step();
  EXPECT_TRUE(RipperAI::instance && RipperAI::instance->sceneObject().ActiveSelf()) << "the enemy never came out";
  if (!RipperAI::instance || !RipperAI::instance->sceneObject().ActiveSelf()) return {};
  for (int i = 0; i < 60; ++i) world.Step();
  PlayerMovement& player = *PlayerMovement::instance;
  RipperAI& enemy = *RipperAI::instance;
  if (!player.IsCatched) enemy.CatchPlayer();
  Respawned out;
  bool controlled = false, back = false;
  int controlFrames = 0;
  for (int i = 0; i < 60 * 10 && controlFrames < watchSeconds * 60; ++i) {
    world.Step();
    if (!controlled && !player.IsCatched && player.canControl) controlled = true;
    if (!controlled) continue;
    ++controlFrames;
    if (!back && enemy.sceneObject().ActiveSelf()) {
      back = true;
      MazeCell* at = CellOf(enemy.transform().Position());
      MazeCell* mine = CellOf(player.Position());
      out.sameRoom = at->room.Get() == mine->room.Get();
      for (auto [cell, n] : WalkingSteps(*mine)) {
        if (cell == at) out.stepsApart = n;
      }
    }
    if (player.IsCatched) {
      out.caughtAfter = controlFrames / 60.0;
      break;
    }
  }
  EXPECT_TRUE(back) << "the enemy did not come back";
  return out;
}

class RespawnTest : public ::testing::TestWithParam<Difficulty> {
 protected:
  void SetUp() override {
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"),
                        DifficultyLevels::Read("levels/difficulty.json"));
    SetRunDifficulty(GetParam());
  }
  void TearDown() override {
    SetRunDifficulty(std::nullopt);
    engine::SceneManager::ClearRegistry();
  }
};

}  // namespace

TEST_P(RespawnTest, TheEnemyComesBackInAnotherRoomAndGivesTheStillPlayerFiveSeconds) {
  const Difficulty d = GetParam();
  const bool fair = d == Difficulty::Easy || d == Difficulty::Normal;
  const int least = DifficultyLevels::Read("levels/difficulty.json")
                        .Apply(ReadLevelFile("levels/cellar.json"), d)
                        .enemy.respawnDistance;
  for (int scene : {kLaidOutLevelIndex, kGeneratedLevelIndex}) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE("scene " + std::to_string(scene) + ", seed " + std::to_string(seed));
      const Respawned r = CatchAndRespawn(scene, seed, 5.0);
      EXPECT_FALSE(r.sameRoom);
      if (!fair) continue;
      EXPECT_GE(r.stepsApart, least);
      EXPECT_LT(r.caughtAfter, 0) << "caught " << r.caughtAfter << " s after getting control back";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedDifficulties, RespawnTest,
                         ::testing::Values(Difficulty::Easy, Difficulty::Normal, Difficulty::Hard),
                         [](const auto& info) { return std::string(DifficultyTitle(info.param)); });

// The three rooms of the test support: A (the player's: [0, 1], [1, 1],
// [0, 0]), B (east: [2, 1], [2, 0], by the door [1, 1]-[2, 1]) and C
// ([1, 0], by the door [0, 0]-[1, 0]).
class RespawnRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kThreeRoomsOneLife, 5);
    for (int i = 0; i < 3; ++i) world.Step();
    ASSERT_TRUE(RipperAI::instance && RipperAI::instance->sceneObject().ActiveSelf());
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  MazeRoom* RoomOf(engine::Vec3 p) { return CellOf(p)->room.Get(); }
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

TEST_F(RespawnRuleTest, APlayerWhoseGroundRayMissesStillKeepsTheEnemyOutOfTheirRoom) {
  PlayerMovement& player = *PlayerMovement::instance;
  RipperAI& enemy = *RipperAI::instance;
  MazeRoom* mine = RoomOf(player.Position());
  // Lifted out of the ground ray's reach: the room under the feet reads none.
  player.SetPosition(player.Position() + engine::Vec3(0, 3, 0));
  ASSERT_EQ(player.GetPlayerRoom(), nullptr);
  for (int i = 0; i < 40; ++i) {
    enemy.ResetAI();
    EXPECT_NE(RoomOf(enemy.transform().Position()), mine) << "respawn " << i;
  }
}

TEST_F(RespawnRuleTest, AFarCellIsAsManyStepsAwayAsAskedOrTheFarthestThereIs) {
  std::vector<MazeRoom*> rooms = Maze::instance->GetRooms();
  MazeCell& start = *CellOf(PlayerMovement::instance->Position());  // [0, 1] in A
  struct Case {
    int least;
    std::vector<IntVector2> allowed;
  } cases[] = {
      // From [0, 1], outside A: [2, 1] and [1, 0] 2 steps, [2, 0] 3.
      {0, {{2, 1}, {1, 0}, {2, 0}}},
      {2, {{2, 1}, {1, 0}, {2, 0}}},
      {3, {{2, 0}}},
      {9, {{2, 0}}},  // none so far: the farthest of the other rooms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("least " + std::to_string(c.least));
    for (int draw = 0; draw < 20; ++draw) {
      MazeCell* cell = PickRespawnCell(rooms, start, c.least);
      ASSERT_NE(cell, nullptr);
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), cell->coordinates), c.allowed.end())
          << "[" << cell->coordinates.x << ", " << cell->coordinates.z << "]";
    }
  }
}
