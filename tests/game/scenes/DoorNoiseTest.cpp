// The noise of a door the player walks through.
#include <gtest/gtest.h>

#include "support/LaidOutLevel.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/EnemyContent.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

class DoorNoiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kTwoRoomsOneDoor, 3);
    // The enemy stays out: in so small a maze it would stand in the doorway.
    if (auto* release = world.FindObjectOfType<ReleaseEnemy>(true)) release->SetEnabled(false);
    world.Step();
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  MazeDoor& Door(int x = 0, MazeDirection side = MazeDirection::East) {
    for (MazeCell* c : Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true)) {
      if (c->coordinates == IntVector2(x, 1)) return dynamic_cast<MazeDoor&>(*c->GetEdge(side));
    }
    throw engine::MissingReference();
  }
  // The waves growing now with the given reach.
  std::vector<NoizeWave*> WavesOfReach(float reach) const {
    std::vector<NoizeWave*> out;
    for (const auto& w : NoizeVizualisator::instance->noizeWaves) {
      if (w->sceneObject().ActiveInHierarchy() && w->noizeTransform->LocalScale().x == reach) out.push_back(w.Get());
    }
    return out;
  }
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(DoorNoiseTest, APlayersDoorIsAsLoudAsTheStepsAndHeardFiveOutOnOpeningAndSixOnClosing) {
  ASSERT_NE(NoizeVizualisator::instance, nullptr);
  MazeDoor& door = Door();
  // The half the player leaves last closes the door and sounds.
  MazeDoor& far = Door(1, MazeDirection::West);
  PlayerMovement& player = *PlayerMovement::instance;
  MovePad& pad = *player.movePad;
  pad.OnPointerDown(engine::PointerEventData{});
  // Eight tenths east: loud enough to be heard, not full.
  pad.stick->SetAnchoredPosition(engine::Vec2(0.8f, 0) * pad.dragRadius);

  bool wasClosed = true;
  int opened = 0, closed = 0;
  for (int i = 0; i < 200 && closed == 0; ++i) {
    world.Step();
    if (wasClosed == door.IsClosed()) continue;
    wasClosed = door.IsClosed();
    const float reach = wasClosed ? 6.0f : 5.0f;
    (wasClosed ? closed : opened)++;
    MazeDoor& sounding = wasClosed ? far : door;
    EXPECT_NEAR(sounding.doorVolume, player.footSteps->Volume() + 0.0065f, 1e-6f);
    EXPECT_NEAR(sounding.doorVolume, (0.8f - 0.4f) / 0.6f + 0.0065f, 1e-4f);
    std::vector<NoizeWave*> waves = WavesOfReach(reach);
    ASSERT_EQ(waves.size(), 1u) << (wasClosed ? "closing" : "opening");
    EXPECT_TRUE(waves[0]->noizeTrigger->enabled());
    const engine::Vec3 at = sounding.center->Position();
    EXPECT_EQ(waves[0]->tform->Position(), engine::Vec3(at.x, 0, at.z));
  }
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
}
