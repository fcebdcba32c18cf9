// The autoplay bot plays on where a person would: out of a locker it has
// walked the player into.
#include <gtest/gtest.h>

#include "app/AutoplayBot.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"
#include "support/MazeCells.hpp"

// Three waits follow one another, each with its own frame budget at 60 steps a second: 90 frames
// (1.5 s) to get in, 180 (3 s) to come out, 60 (1 s) to regain control.
TEST(AutoplayBotTest, APlayerHiddenInALockerIsBroughtOutByANewPush) {
  RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
  {
    // The inner block destroys the world and the platform before the scene registry is cleared.
    engine::World world(engine::WorldOptions{1.0 / 60});
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    engine::PlatformOptions po;
    po.headless = true;
    engine::Platform platform(po);
    app::AutoplayBot bot;
    // The bot acts before the step, so its input is there for the frame being stepped.
    auto step = [&] {
      bot.Act(platform, world);
      world.Step();
    };
    for (int i = 0; i < 3; ++i) step();
    // With the enemy inactive, no catch can end the hiding before the bot does.
    if (RipperAI::instance) RipperAI::instance->sceneObject().SetActive(false);
    PlayerMovement& player = *PlayerMovement::instance;
    // At the start room's locker, facing its door.
    Locker& locker = *CellAt(0, 0).locker;
    player.SetPosition(locker.enterPosition->Position() + engine::Vec3(0, 0.02f, 0));
    player.GetTransform().SetRotation(engine::math::LookRotation(-locker.FaceDirection()));
    // The count stops a bot that never hides from looping forever; the assertion then fails.
    int frames = 0;
    while (!player.IsHidden && frames++ < 90) step();
    ASSERT_TRUE(player.IsHidden);
    frames = 0;
    while (player.IsHidden && frames++ < 180) step();
    EXPECT_FALSE(player.IsHidden);
    frames = 0;
    while (!player.canControl && frames++ < 60) step();
    EXPECT_TRUE(player.canControl);
  }
  engine::SceneManager::ClearRegistry();
}

// A game over starts the level over with its lives back: a run the frame
// limit stops after that was capped, not caught out of lives, which only a
// run ending on the final scare is.
TEST(AutoplayBotTest, TheSummarySaysCapOnceTheLevelStartedOverAfterAGameOver) {
  RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
  {
    engine::World world(engine::WorldOptions{1.0 / 60});
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadSceneNow(kLaidOutLevelIndex);
    engine::PlatformOptions po;
    po.headless = true;
    engine::Platform platform(po);
    app::AutoplayBot bot;
    auto step = [&] {
      bot.Act(platform, world);
      world.Step();
    };
    for (int i = 0; i < 3; ++i) step();
    const int loads = scenes.LoadCount();
    // Three catches: two lives, then the final one.
    for (int catches = 0; catches < 3; ++catches) {
      int frames = 0;
      while (!(RipperAI::instance && RipperAI::instance->sceneObject().ActiveInHierarchy() &&
               PlayerMovement::instance->canControl) &&
             frames++ < 600) {
        step();
      }
      ASSERT_LT(frames, 600) << catches;
      RipperAI::instance->CatchPlayer();
      step();
    }
    EXPECT_NE(bot.Summary(world).find("game overs 1, escaped no (caught out of lives)"), std::string::npos)
        << bot.Summary(world);
    int frames = 0;
    while (scenes.LoadCount() == loads && frames++ < 600) step();
    ASSERT_EQ(scenes.LoadCount(), loads + 1);
    for (int i = 0; i < 120; ++i) step();
    EXPECT_NE(bot.Summary(world).find("game overs 1, escaped no (cap)"), std::string::npos) << bot.Summary(world);
  }
  engine::SceneManager::ClearRegistry();
}
