// The shipped cellar (scene 2): a finger on the joystick walks the player
// into a locker, the enemy walks past without seeing the hidden player, and
// a new push brings the player out.
#include <gtest/gtest.h>

#include "support/MazeCells.hpp"

#include <fstream>
#include <iterator>

#include "support/LaidOutLevel.hpp"

#include "engine/core/Error.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

std::string Cellar() {
  std::ifstream in("levels/cellar.json", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CellarLockerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::DeleteKey(RipperAI::kCatchesKey);
    LoadLaidOutLevel(world, Cellar().c_str(), 7);
    world.RunFrames(3);
    player = PlayerMovement::instance;
    ai = RipperAI::instance;
    ASSERT_NE(ai, nullptr);
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  MazeCell& Cell(int x, int z) const { return CellAt(x, z); }
  // The finger, down on the joystick, drags it from the player towards
  // `target` each frame until the player is within `near` of it or `done`.
  template <class Done>
  void Steer(Vec3 target, float near, Done done, int limit) {
    MovePad& pad = *player->movePad;
    for (int i = 0; i < limit && !done(); ++i) {
      Vec3 to = target - player->Position();
      to.y = 0;
      if (glm::length(to) < near) return;
      const Vec3 d = glm::normalize(to);
      pad.stick->SetAnchoredPosition(Vec2(d.x, d.z) * pad.dragRadius);
      world.Step();
    }
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  PlayerMovement* player = nullptr;
  RipperAI* ai = nullptr;
};

}  // namespace

TEST_F(CellarLockerTest, AFingerWalksThePlayerIntoALockerPastTheEnemysEyesAndOutAgain) {
  // Out of the level while the player walks (it would hear the steps).
  ai->sceneObject().SetActive(false);
  // The locker in the start room's south-west corner, its door facing east.
  MazeCell& lockerCell = Cell(0, 0);
  Locker& locker = *lockerCell.locker;
  const Vec3 front = locker.enterPosition->Position();
  auto hidden = [&] { return player->IsHidden; };
  player->movePad->OnPointerDown(engine::PointerEventData{});
  // From the start in (1, 1): round to a step in front of the door, to the
  // door, and on into the locker.
  Steer(front + locker.FaceDirection() * 0.3f, 0.05f, hidden, 300);
  Steer(front, 0.05f, hidden, 200);
  Steer(locker.inPosition->Position(), 0.0f, hidden, 120);
  ASSERT_TRUE(player->IsHidden);
  EXPECT_FALSE(player->playerVisual->ActiveSelf());

  // The enemy walks the row in front of the locker, looking this way.
  world.RunFrames(120);  // the locker's noises die out
  ai->sceneObject().SetActive(true);
  ai->StopAllRoutines();
  ai->agent->Warp(Cell(2, 0).Position());
  ai->walkRoutine = ai->StartRoutine(ai->WalkTo(Cell(0, 1)));
  bool lookedAtIt = false;
  for (int i = 0; i < 400 && !lookedAtIt; ++i) {
    world.Step();
    lookedAtIt = ai->playerDistance < 1.2f && ai->playerAngle < ai->curSeeAngle;
  }
  EXPECT_TRUE(lookedAtIt) << "the walk did not pass the locker";
  world.RunFrames(60);
  EXPECT_FALSE(ai->isChasing);
  EXPECT_FALSE(player->IsCatched);
  EXPECT_TRUE(player->IsHidden);

  // The finger still on the glass moves nothing; lifted and put down again,
  // it brings the player out.
  MovePad& pad = *player->movePad;
  pad.stick->SetAnchoredPosition(Vec2(1, 0) * pad.dragRadius);
  world.RunFrames(10);
  EXPECT_TRUE(player->IsHidden);
  pad.OnPointerUp(engine::PointerEventData{});
  world.Step();
  pad.OnPointerDown(engine::PointerEventData{});
  pad.stick->SetAnchoredPosition(Vec2(1, 0) * pad.dragRadius);
  world.Step();
  EXPECT_FALSE(player->IsHidden);
  EXPECT_TRUE(player->playerVisual->ActiveSelf());
  for (int i = 0; i < 60 && !player->canControl; ++i) world.Step();
  EXPECT_TRUE(player->canControl);
  EXPECT_LT(glm::length(Vec3(player->Position().x - front.x, 0, player->Position().z - front.z)), 0.2f);
}
