// After a catch: the scare, the respawn with the player free to walk and the
// enemy back, and the level starting over once the lives are spent.
#include <gtest/gtest.h>

#include "support/LaidOutLevel.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/ui/UIButton.hpp"
#include "game/ui/UIImage.hpp"

namespace {

class CatchAftermathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kThreeRoomsOneLife, 5);
    Steps(3);
    ASSERT_NE(RipperAI::instance, nullptr);
    ASSERT_TRUE(RipperAI::instance->sceneObject().ActiveSelf());
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  void Catch() {
    RipperAI::instance->CatchPlayer();
    ASSERT_TRUE(PlayerMovement::instance->IsCatched);
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(CatchAftermathTest, ACatchWithALifeLeftScaresThenRespawnsAFreePlayerAndTheEnemy) {
  GameManager& gm = *GameManager::instance;
  PlayerMovement& player = *PlayerMovement::instance;
  RipperAI& ai = *RipperAI::instance;
  Catch();
  EXPECT_EQ(gm.PlayerLifes(), 0);
  Steps(110);  // not quite 2 s
  EXPECT_TRUE(gm.jumpScare->ActiveSelf());
  EXPECT_TRUE(player.IsCatched);
  EXPECT_FALSE(ai.sceneObject().ActiveSelf());
  Steps(30);
  EXPECT_FALSE(gm.jumpScare->ActiveSelf());
  EXPECT_FALSE(player.IsCatched);
  EXPECT_TRUE(player.canControl);
  EXPECT_TRUE(ai.sceneObject().ActiveSelf());
  EXPECT_FALSE(gm.jumpScareFinal->ActiveSelf());
  // It walks again on the keys.
  const engine::Vec3 before = player.Position();
  auto& input = world.GetSystem<engine::InputSystem>();
  input.QueueKey(engine::Key::Up, true);
  Steps(20);
  input.QueueKey(engine::Key::Up, false);
  EXPECT_GT(engine::math::Distance(player.Position(), before), 0.1f);
}

TEST_F(CatchAftermathTest, TheLastCatchHoldsTheFinalScreenThenStartsTheLevelOver) {
  GameManager* first = GameManager::instance;
  // Loads are counted, not told by address: the new level's manager may
  // land where the old one was freed.
  const int loads = world.GetSystem<engine::SceneManager>().LoadCount();
  Catch();
  Steps(140);  // respawned
  ASSERT_FALSE(PlayerMovement::instance->IsCatched);
  Catch();
  EXPECT_TRUE(first->jumpScareFinal->ActiveSelf());
  Steps(290);  // not quite 5 s
  EXPECT_EQ(world.GetSystem<engine::SceneManager>().LoadCount(), loads);
  EXPECT_TRUE(PlayerMovement::instance->IsCatched) << "no respawn after the last life";
  Steps(20);
  EXPECT_EQ(world.GetSystem<engine::SceneManager>().LoadCount(), loads + 1) << "the level starts over";
  ASSERT_NE(GameManager::instance, nullptr);
  GameManager& again = *GameManager::instance;
  EXPECT_EQ(again.PlayerLifes(), 1) << "a fresh level";
  EXPECT_FALSE(again.jumpScareFinal->ActiveSelf());
  EXPECT_FALSE(PlayerMovement::instance->IsCatched);
  EXPECT_TRUE(PlayerMovement::instance->canControl);
}

// The house: USE held at a cabinet with a candy when the enemy arrives.
// The finger stays down through the scare and the respawn, and no candy
// comes of it: the cabinet is as it was, the inventory empty.
TEST(CatchDuringAHoldTest, NoCandyIsAwardedAfterTheCatch) {
  RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
  {
    engine::World world(engine::WorldOptions{1.0 / 60});
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    for (int i = 0; i < 5; ++i) world.Step();
    PlayerMovement& me = *PlayerMovement::instance;
    Cabinet* cabinet = nullptr;
    for (Cabinet* c : world.FindObjectsOfType<Cabinet>()) {
      if (c->candy) cabinet = c;
    }
    ASSERT_NE(cabinet, nullptr);
    const engine::Vec3 f = cabinet->transform().Forward();
    const engine::Vec3 flat = engine::math::Normalized(engine::Vec3(f.x, 0, f.z));
    const engine::Vec3 at = cabinet->transform().Position() - 0.3f * flat;
    me.SetPosition({at.x, 0.02f, at.z});
    me.GetTransform().SetRotation(engine::math::LookRotation(flat));
    for (int i = 0; i < 3; ++i) world.Step();
    ASSERT_EQ(me.InteractableObject.Get(), cabinet);
    me.interactButton->IsPressed = true;
    for (int i = 0; i < 120; ++i) world.Step();  // two of the three seconds
    ASSERT_NE(RipperAI::instance, nullptr);
    RipperAI::instance->CatchPlayer();
    ASSERT_TRUE(me.IsCatched);
    for (int i = 0; i < 300 && me.IsCatched; ++i) world.Step();
    ASSERT_FALSE(me.IsCatched) << "respawned";
    me.interactButton->IsPressed = false;
    for (int i = 0; i < 240; ++i) world.Step();
    EXPECT_FALSE(cabinet->IsOpen);
    EXPECT_EQ(Inventory::instance->CandiesCount, 0);
    EXPECT_FALSE(ItemManager::instance->candyPopUp->sceneObject().ActiveInHierarchy() &&
                 !ItemManager::instance->candyPopUp->hidden);
  }
  engine::SceneManager::ClearRegistry();
}
