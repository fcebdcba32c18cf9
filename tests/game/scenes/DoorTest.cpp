// Doors of a laid-out level opened by the player walking through them.
#include <gtest/gtest.h>

#include "support/LaidOutLevel.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

// Drives the player through the one door of a small laid-out maze and checks that its two halves
// open, block and shut together. Each test finds the halves by cell and side, then moves the
// player by the joystick, by setting its pose, or not at all. Every test gets its own world, but
// the scene registry outlives it and is cleared afterwards.
class DoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kTwoRoomsOneDoor, 3);
    world.Step();
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  MazeCell& Cell(int x, int z) {
    for (MazeCell* c : Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true)) {
      if (c->coordinates == IntVector2(x, z)) return *c;
    }
    throw engine::MissingReference();
  }
  // The reference cast throws if that side of the cell is not a door, so a wrong side fails the
  // test at once.
  MazeDoor& DoorOf(int x, int z, MazeDirection d) { return dynamic_cast<MazeDoor&>(*Cell(x, z).GetEdge(d)); }
  // The pad is never let go, so one call keeps the player walking through all later steps; a unit
  // direction is full deflection.
  void Push(engine::Vec2 direction) {
    MovePad& pad = *PlayerMovement::instance->movePad;
    pad.OnPointerDown(engine::PointerEventData{});
    pad.stick->SetAnchoredPosition(direction * pad.dragRadius);
  }
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(DoorTest, WalkingThroughOpensBothHalvesAndTheyCloseBehind) {
  MazeDoor& near = DoorOf(0, 1, MazeDirection::East);
  MazeDoor& far = DoorOf(1, 1, MazeDirection::West);
  ASSERT_TRUE(near.IsClosed());
  Push({1, 0});
  bool sawOpen = false;
  // 150 frames at 1/60 are 2.5 seconds of walking.
  for (int i = 0; i < 150; ++i) {
    world.Step();
    if (!near.IsClosed()) {
      sawOpen = true;
      EXPECT_FALSE(far.IsClosed());
      EXPECT_FALSE(near.colider->enabled());
      EXPECT_FALSE(far.colider->enabled());
    }
  }
  // Without this a door that never opened would skip the checks inside the loop unnoticed.
  EXPECT_TRUE(sawOpen);
  EXPECT_EQ(PlayerMovement::instance->GetPlayerCell(), &Cell(1, 1));
  // Out of the doorway again: shut and blocking.
  EXPECT_TRUE(near.IsClosed());
  EXPECT_TRUE(near.colider->enabled());
}

TEST_F(DoorTest, ABackwardsPlayerDoesNotOpenIt) {
  MazeDoor& near = DoorOf(0, 1, MazeDirection::East);
  PlayerMovement& p = *PlayerMovement::instance;
  // In the doorway, facing away from the door.
  p.SetPosition(Cell(0, 1).Position() + engine::Vec3(0.3f, 0.02f, 0));
  p.transform().SetRotation(engine::math::Euler(0, 270, 0));
  world.RunFrames(10);
  EXPECT_TRUE(near.IsClosed());
  EXPECT_GE(near.playerAngle, 60.0f);
  // Only the facing changes, from 270 to 90 degrees, so the turn alone opens the door.
  p.transform().SetRotation(engine::math::Euler(0, 90, 0));
  world.RunFrames(10);
  EXPECT_FALSE(near.IsClosed());
}

TEST_F(DoorTest, RespawnShutsEverySubscribedDoorSilently) {
  MazeDoor& near = DoorOf(0, 1, MazeDirection::East);
  near.OpenDoor();
  ASSERT_FALSE(near.IsClosed());
  // No step runs after this, so the doors must shut within the call itself.
  PlayerMovement::instance->onPlayerRespawn.Invoke();
  EXPECT_TRUE(near.IsClosed());
  EXPECT_TRUE(DoorOf(1, 1, MazeDirection::West).IsClosed());
  EXPECT_TRUE(near.colider->enabled());
  EXPECT_TRUE(near.player.IsEmpty());
}
