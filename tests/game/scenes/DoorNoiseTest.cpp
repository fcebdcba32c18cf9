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

// A door swung open and shut again and again (a player dithering on the
// sill, grazing the edge of the doorway's volume) still makes a noise at
// each swing, but the doorway shows one ring at a time, drawn over from the
// start, where it stacked a dozen.
TEST_F(DoorNoiseTest, ADoorSwungAgainWhileItsRingGrowsRedrawsThatRing) {
  MazeDoor& door = Door();
  MazeDoor& far = Door(1, MazeDirection::West);
  int mostRings = 0, fresh = 0;  // fresh: swings whose ring starts over
  const int swings = 12;
  for (int k = 0; k < swings; ++k) {
    // Open from this side, shut from the far one, as the volumes report.
    if (k % 2 == 0) {
      door.OnPlayerEntered();
    } else {
      far.OnPlayerExited();
    }
    std::vector<NoizeWave*> rings = WavesOfReach(5);
    for (NoizeWave* w : WavesOfReach(6)) rings.push_back(w);
    fresh += rings.size() == 1 && rings[0]->tform->LocalScale().x <= 3.0f / 60 + 1e-4f;
    for (int i = 0; i < 4; ++i) {
      world.Step();
      rings = WavesOfReach(5);
      for (NoizeWave* w : WavesOfReach(6)) rings.push_back(w);
      mostRings = std::max(mostRings, static_cast<int>(rings.size()));
    }
  }
  EXPECT_EQ(mostRings, 1);
  EXPECT_EQ(fresh, swings) << "each swing is heard anew";
}
