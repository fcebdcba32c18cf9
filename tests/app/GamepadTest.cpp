// A gamepad through scripted input, as the platform delivers a real one's
// events: the left stick walks, A holds USE at a cabinet until it opens,
// Start pauses and resumes, B goes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptedInput.hpp"
#include "engine/core/Random.hpp"
#include "engine/math/Math.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/CandyLockSlot.hpp"
#include "game/level/LevelFile.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "support/TestKeysOn.hpp"

namespace {

class GamepadTest : public ::testing::Test {
 protected:
  // One room of 4 x 3 cells with cabinets along its walls, the player
  // starting at its east end.
  void SetUp() override {
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("tests/escape/room.json"));
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }

  // Plays `script` into the laid-out level; `atFrame` runs after each frame.
  void Play(const std::string& script, int64_t frames, const std::function<void(int64_t, engine::World&)>& atFrame) {
    std::vector<engine::WindowEvent> events;
    engine::InputScriptError error;
    ASSERT_TRUE(engine::ParseInputScript(script, events, error)) << error.line << ": " << error.reason;
    engine::PlatformOptions po;
    po.headless = true;
    engine::Random::Shared().Seed(7);
    engine::World world(engine::WorldOptions{1.0 / 60});
    engine::Platform platform(po);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    app::InputPlayback playback(std::move(events));
    for (int64_t i = 1; i <= frames; ++i) {
      playback.DeliverDue(platform, world);
      platform.PumpEvents(world);
      world.Step();
      atFrame(i, world);
    }
  }
};

TEST_F(GamepadTest, TheStickWalksAHoldsUseAtACabinetAndStartPausesAndResumes) {
  const std::string script =
      "10 pad axis lefty 0.1\n"   // inside the dead zone: no step
      "30 pad axis lefty 1\n"     // south, a cell
      "62 pad axis lefty 0\n"
      "80 pad axis leftx 1\n"     // east, against the wall: the player faces the cabinet there
      "90 pad axis leftx 0\n"
      "100 pad button down a\n"   // USE, held past the cabinet's three seconds
      "300 pad button up a\n"
      "320 pad button down start\n"
      "321 pad button up start\n"
      "340 pad button down start\n"
      "341 pad button up start\n";
  engine::Vec3 start{0, 0, 0};
  Play(script, 360, [&](int64_t frame, engine::World& w) {
    PlayerMovement& player = *PlayerMovement::instance;
    if (frame == 1) start = player.Position();
    if (frame == 29) EXPECT_EQ(player.Position(), start) << "a stick inside its dead zone is at rest";
    if (frame == 99) {
      MazeCell* cell = player.GetPlayerCell();
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->coordinates.z, 1) << "the stick walked the player a cell south";
      EXPECT_LT(player.Position().z, start.z - 0.6f);
    }
    if (frame == 299) {
      int open = 0;
      for (Cabinet* c : w.FindObjectsOfType<Cabinet>()) open += c->IsOpen ? 1 : 0;
      EXPECT_EQ(open, 1) << "A held USE at the cabinet until it opened";
    }
    if (frame == 330) EXPECT_TRUE(GameManager::instance->IsPaused()) << "Start pauses";
    if (frame == 350) EXPECT_FALSE(GameManager::instance->IsPaused()) << "and Start resumes";
  });
}

// The keyboard's E holds USE the same way, for a player without a mouse.
TEST_F(GamepadTest, TheKeyEHoldsUseAtACabinet) {
  const std::string script =
      "30 key down Down\n62 key up Down\n"     // south, a cell, as the stick does above
      "80 key down Right\n90 key up Right\n"   // east, against the wall, facing the cabinet there
      "100 key down E\n"                        // USE, held past the cabinet's three seconds
      "300 key up E\n";
  Play(script, 320, [](int64_t frame, engine::World& w) {
    if (frame != 320) return;
    int open = 0;
    for (Cabinet* c : w.FindObjectsOfType<Cabinet>()) open += c->IsOpen ? 1 : 0;
    EXPECT_EQ(open, 1) << "E held USE at the cabinet until it opened";
  });
}

TEST_F(GamepadTest, BOnThePauseScreenResumesButNeverPauses) {
  Play("20 pad button down start\n21 pad button up start\n40 pad button down b\n41 pad button up b\n"
       "60 pad button down b\n61 pad button up b\n",
       70, [&](int64_t frame, engine::World&) {
         if (frame == 30) EXPECT_TRUE(GameManager::instance->IsPaused());
         if (frame == 50) EXPECT_FALSE(GameManager::instance->IsPaused()) << "B goes back to the game";
         if (frame == 70) EXPECT_FALSE(GameManager::instance->IsPaused()) << "B does not pause";
       });
}

TEST_F(GamepadTest, InTheLocksCloseUpTheDpadChoosesAPairAndAFlipsIt) {
  const TestKeysOn testKeys;
  // P deals the candies; A at the lock opens its close-up; right twice, A.
  const std::string script =
      "20 key down P\n21 key up P\n"
      "40 pad button down a\n50 pad button up a\n"
      "70 pad button down dpright\n71 pad button up dpright\n"
      "73 pad button down dpright\n74 pad button up dpright\n"
      "80 pad button down a\n82 pad button up a\n";
  engine::Vec3 start{0, 0, 0};
  Play(script, 130, [&](int64_t frame, engine::World& w) {
    if (frame == 1) start = PlayerMovement::instance->Position();
    CandyLock* lock = w.FindObjectOfType<CandyLock>();
    ASSERT_NE(lock, nullptr);
    if (frame == 60) EXPECT_TRUE(lock->Interacting) << "A at the lock opens its close-up";
    if (frame == 79) {
      EXPECT_TRUE(lock->Interacting) << "the D-pad chooses a pair and does not walk away";
      EXPECT_LT(engine::math::Distance(PlayerMovement::instance->Position(), start), 0.05f);
      for (const auto& slot : lock->slots) EXPECT_EQ(slot->Angle(), 0);
    }
    if (frame == 130) {
      for (std::size_t i = 0; i < lock->slots.size(); ++i)
        EXPECT_EQ(lock->slots[i]->Angle() > 0, i == 2) << "the third pair, two to the right of the first";
    }
  });
}

}  // namespace
