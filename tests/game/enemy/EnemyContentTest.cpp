// The enemy as the level scenes carry it.
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/art/Layers.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

const char* kGenerated = R"({
  "components": {"GameManager": {"CreateLevel": true, "hideRooms": false},
                 "Maze": {"size": [6, 6], "generationStepDelay": 0.01, "doorProbability": 0.3},
                 "ItemManager": {"maxCabineCount": 5}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"},
                   {"floor": "#505050", "wall": "#606060"}]
})";

// One room of one cell, for checks on the enemy itself where the maze does not matter.
const char* kLaidOut = R"({
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}],
  "layout": {"rows": ["A"], "rooms": [{"id": "A", "settings": 0}]}
})";

// The parameter is the random seed. The TEST_F below shares the fixture but has no parameter, so
// neither it nor SetUp may call GetParam.
class EnemyContentTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    // Registers both scenes but loads neither, so a test can seed the random numbers first and
    // then pick its scene by index.
    RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(kLaidOut, "laid-out.json"));
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

// The maze grows over many frames; the enemy waits for it and for the
// player to have control, then starts in a room other than the player's.
TEST_P(EnemyContentTest, WaitsForTheGrownMazeThenStartsAwayFromThePlayer) {
  engine::Random::Shared().Seed(GetParam());
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kGeneratedLevelIndex);
  GameManager& gm = *GameManager::instance;
  ASSERT_TRUE(gm.monster);
  RipperAI& ai = *gm.monster;
  int frames = 0;
  for (; frames < 5000 && !(Maze::instance && Maze::instance->isComplete); ++frames) {
    world.Step();
    ASSERT_FALSE(ai.sceneObject().ActiveSelf()) << "out before the maze is whole, frame " << frames;
  }
  ASSERT_TRUE(Maze::instance && Maze::instance->isComplete);
  EXPECT_GT(frames, 10);
  PlayerMovement& player = *PlayerMovement::instance;
  for (int i = 0; i < 600 && !player.canControl; ++i) {
    world.Step();
    ASSERT_FALSE(ai.sceneObject().ActiveSelf()) << "out before the player may move";
  }
  ASSERT_TRUE(player.canControl);
  world.Step();
  world.Step();
  ASSERT_TRUE(ai.sceneObject().ActiveSelf());
  EXPECT_EQ(ai.allRooms.size(), Maze::instance->rooms.size());
  if (Maze::instance->rooms.size() > 1) {
    EXPECT_NE(ai.GetCurrentRoom(), PlayerMovement::instance->GetPlayerRoom());
  }
  // It walks its patrol without errors for a while; finding the idle
  // player, it may catch it, which is the one thing that takes it out (and
  // soon after starts the level over: look before that).
  for (int i = 0; i < 600 && !player.IsCatched; ++i) world.Step();
  if (player.IsCatched) {
    EXPECT_FALSE(ai.sceneObject().ActiveSelf());
  } else {
    EXPECT_TRUE(ai.sceneObject().ActiveSelf());
    EXPECT_TRUE(ai.agent->isOnNavMesh());
  }
}

// Each seed runs as a test of its own, so a failure names the maze that caused it.
INSTANTIATE_TEST_SUITE_P(Seeds, EnemyContentTest, ::testing::Values(1u, 7u, 23u));

TEST_F(EnemyContentTest, TheTemplateFitsTheCorridorsAndCarriesWhatTheControllerSets) {
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
  RipperAI& ai = *GameManager::instance->monster;
  engine::SceneObject& o = ai.sceneObject();
  EXPECT_TRUE(o.CompareTag("Enemy"));
  EXPECT_EQ(o.Layer(), layers::Enemy);
  EXPECT_LE(ai.agent->radius, 0.15f);
  EXPECT_FALSE(ai.agent->updateRotation) << "the controller turns it";
  ASSERT_NE(o.GetComponent<engine::Collider>(), nullptr);
  EXPECT_FALSE(o.GetComponent<engine::Collider>()->isTrigger);
  // The animator's parameters are found by name, so renaming one in the controller has to show up
  // here.
  for (const char* p : {"speed", "crouch", "idle", "hide"}) EXPECT_TRUE(ai.animator->HasParameter(p)) << p;
  // Three is also the fewest idles that a level file may list.
  EXPECT_GE(ai.idleStates.size(), 3u);
  ASSERT_TRUE(ai.eyes);
  EXPECT_GT(ai.eyes->Position().y, 0.5f);
}
