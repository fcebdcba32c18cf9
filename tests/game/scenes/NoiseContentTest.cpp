// The level's noise: the pool in the level, the player's feet, and the
// level manager switching them.
#include <gtest/gtest.h>

#include "support/LaidOutLevel.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/EnemyContent.hpp"
#include "game/art/Layers.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

// The 6 waves and the step speed of 0.3 are read back in the first test, to show that these
// settings reach the pool and the feet.
const char* kLaidOut = R"({
  "components": {"GameManager": {"playerLifes": 2}, "NoizeVizualisator": {"waves": 6},
                 "FootSteps": {"stepSpeed": 0.3}},
  "layout": {"rows": ["AA", "AA"], "rooms": [{"id": "A", "settings": 0}], "start": [0, 0]}
})";

class NoiseContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kLaidOut, 5);
    // Switched off before the step below, so the frames the tests run pass with the release
    // disabled; a level without one is accepted.
    if (auto* release = world.FindObjectOfType<ReleaseEnemy>(true)) release->SetEnabled(false);
    world.Step();
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  // Holds the pad as a finger would: the press comes first, then the stick is set straight to its
  // place. Nothing releases it, so the push lasts over the following frames. A direction of length
  // 1, such as (0.6, 0.8), puts the stick at the full drag radius.
  void Push(engine::Vec2 direction) {
    MovePad& pad = *PlayerMovement::instance->movePad;
    pad.OnPointerDown(engine::PointerEventData{});
    pad.stick->SetAnchoredPosition(direction * pad.dragRadius);
  }
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(NoiseContentTest, TheWalkingPlayerLeavesRingsOnTheFloorThatRaysPassThrough) {
  NoizeVizualisator* pool = NoizeVizualisator::instance;
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->noizeWaves.size(), 6u);
  FootSteps& feet = *PlayerMovement::instance->footSteps;
  EXPECT_FLOAT_EQ(feet.stepSpeed, 0.3f);

  Push({0.6f, 0.8f});
  NoizeWave* seen = nullptr;
  for (int i = 0; i < 30 && !seen; ++i) {
    world.Step();
    for (const auto& w : pool->noizeWaves) {
      // Waiting for a scale above 0.5 picks a wave that has already spread, not one just switched
      // on.
      if (w->sceneObject().ActiveInHierarchy() && w->tform->LocalScale().x > 0.5f) seen = w.Get();
    }
  }
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->tform->Position().y, 0.0f);
  EXPECT_TRUE(seen->noizeTrigger->CompareTag("Noize"));
  EXPECT_EQ(seen->noizeTrigger->Layer(), layers::IgnoreRaycast);
  // A ray down through the wave, from above its reach, finds the floor.
  engine::RaycastHit hit;
  const engine::Vec3 above = seen->tform->Position() + engine::Vec3(0, 5, 0);
  // Starting 5 above the wave with a reach of 6, the ray ends 1 below the floor, so it crosses the
  // wave before it meets the ground.
  ASSERT_TRUE(world.GetSystem<engine::PhysicsWorld>().Raycast(above, engine::math::kDown, hit, 6));
  EXPECT_EQ(hit.collider->Layer(), layers::Ground);
}

TEST_F(NoiseContentTest, TheGameOverSilencesTheFeetAndTheRespawnBringsThemBack) {
  PlayerMovement& player = *PlayerMovement::instance;
  GameManager::instance->GameOver();
  // Checked without a step in between: the feet must fall silent within the call itself, and come
  // back the same way.
  EXPECT_FALSE(player.footSteps->enabled());
  player.ResetPlayer();
  EXPECT_TRUE(player.footSteps->enabled());
}
