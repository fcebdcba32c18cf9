/*
 * Loads two small levels from inline JSON, one grown at run time and one laid out by hand, and
 * steps them at 60 frames a second to check how the player is placed, seen and moved. Each test
 * builds a LevelRun, which registers both levels and loads one by index, then reads the live scene
 * through the PlayerMovement, GameManager and Maze instances. Those instances exist only once a
 * scene has loaded, so every check follows the constructor and at least one step.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

const char* kGenerated = R"({
  "components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [6, 5], "generationStepDelay": 0}, "ItemManager": {"maxCabineCount": 5},
                 "PlayerCamera": {"offsets": [0, 4, -1], "followSpeed": 2}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}]
})";

// The first string of "rows" is the far row, z = 1: [0, 1] and [1, 1] are A and [2, 1] is B, while
// [0, 0] is C. The start cell [1, 1] therefore has room A to its west and south and the outer wall
// to its north.
const char* kLaidOut = R"({
  "components": {"PlayerMovement": {"moveSpeed": 2, "turnSpeed": 8}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {
    "rows": ["AAB",
             "CAB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}, {"id": "C", "settings": 0}],
    "doors": [[[1, 1], [2, 1]]],
    "roomsToHide": ["C"],
    "start": [1, 1],
    "exit": {"cell": [2, 0], "side": "east"}
  }
})";

class LevelRun {
 public:
  explicit LevelRun(int index) {
    RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(kLaidOut, "laid-out.json"));
    // Seeded before the load, so random draws made while the scene is built repeat from run to
    // run.
    engine::Random::Shared().Seed(3);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(index);
  }
  // The registry is static and would outlast this run, so it is emptied here. The body runs before
  // the world member is destroyed.
  ~LevelRun() { engine::SceneManager::ClearRegistry(); }
  PlayerMovement& Player() const { return *PlayerMovement::instance; }
  // Initialised before the constructor body runs, which already loads a scene into it.
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST(PlayerContentTest, LaidOutLevelStartsThePlayerInItsStartCellWithItsValues) {
  LevelRun run(kLaidOutLevelIndex);
  run.world.RunFrames(30);
  PlayerMovement& p = run.Player();
  ASSERT_NE(p.GetPlayerCell(), nullptr);
  EXPECT_EQ(p.GetPlayerCell()->coordinates, IntVector2(1, 1));
  EXPECT_NEAR(p.Position().y, 0.02f, 0.01f);  // standing on the floor
  EXPECT_FLOAT_EQ(p.moveSpeed, 2);
  EXPECT_FLOAT_EQ(p.turnSpeed, 8);
  EXPECT_FLOAT_EQ(p.acceleration, 10);  // the code's default
  EXPECT_EQ(GameManager::instance->player.Get(), &p);
  // An exact comparison: after thirty frames the player must still stand on the recorded spot.
  EXPECT_EQ(GameManager::instance->playerInitPos, p.Position());
  EXPECT_FALSE(p.movePad.IsEmpty());
  EXPECT_TRUE(p.sceneObject().CompareTag("Player"));
  // The camera that draws is the player's, in place above and behind it.
  ASSERT_NE(engine::Camera::Main(), nullptr);
  EXPECT_EQ(engine::Camera::Main()->GetComponent<PlayerCamera>(), p.playerCamera.Get());
  Vec3 cam = p.playerCamera->transform().Position();
  // This level's JSON sets no camera offsets, so the expected place comes from the defaults,
  // unlike the generated level's (0, 4, -1).
  EXPECT_NEAR(glm::length(cam - (p.Position() + Vec3(0, 4.75f, -0.75f))), 0.0f, 1e-3f);
}

TEST(PlayerContentTest, TheEnemysLineOfSightMeetsTheHeadBeforeTheBody) {
  LevelRun run(kLaidOutLevelIndex);
  run.world.Step();
  PlayerMovement& p = run.Player();
  auto& physics = run.world.GetSystem<engine::PhysicsWorld>();
  // From an eye a cell away, level with the head and from above it.
  Vec3 head = p.head->Position();
  for (Vec3 eye : {head + Vec3(0, 0, -0.8f), head + Vec3(0.6f, 0.4f, 0)}) {
    engine::RaycastHit hit;
    // The 2.0 reach goes well past the head, 0.8 and about 0.72 from the two eyes, so a body in
    // the way could be the first hit instead.
    ASSERT_TRUE(physics.Raycast(eye, head - eye, hit, 2.0f)) << eye.x << " " << eye.y;
    EXPECT_TRUE(hit.collider->CompareTag("Head")) << hit.collider->sceneObject().Name();
  }
}

TEST(PlayerContentTest, DroppingIntoTheLaidOutExitEndsTheLevel) {
  LevelRun run(kLaidOutLevelIndex);
  run.world.RunFrames(2);
  EXPECT_FALSE(GameManager::instance->endGameScreen->ActiveSelf());
  engine::SceneObject* exit = run.world.FindWithTag("Exit");
  ASSERT_NE(exit, nullptr);
  // Beyond the east wall of cell [2, 0], whose centre is (1, -0.5).
  EXPECT_NEAR(exit->transform().Position().x, 2.0f, 1e-4f);
  // Cells are one unit wide and the 3 x 2 grid is centred on the origin, so cell [x, z] has its
  // centre at (x - 1, z - 0.5); one cell east of [2, 0] is (2, -0.5).
  EXPECT_NEAR(exit->transform().Position().z, -0.5f, 1e-4f);
  run.Player().SetPosition(exit->transform().Position() + Vec3(0, 0.05f, 0));
  run.world.RunFrames(3);
  EXPECT_TRUE(GameManager::instance->endGameScreen->ActiveSelf());
}

TEST(PlayerContentTest, GeneratedLevelHoldsThePlayerInTheCentreCellUntilTheMazeStands) {
  LevelRun run(kGeneratedLevelIndex);
  run.world.Step();
  PlayerMovement& p = run.Player();
  const Vec3 start = p.Position();
  EXPECT_FALSE(p.canControl);
  // Both waits are capped, at about 33 and 10 seconds of game time, so a maze or intro that never
  // finishes fails the check after it instead of hanging.
  for (int i = 0; i < 2000 && !Maze::instance->isComplete; ++i) run.world.Step();
  ASSERT_TRUE(Maze::instance->isComplete);
  // The level's intro brings the camera down before the player may move.
  for (int i = 0; i < 600 && !p.canControl; ++i) run.world.Step();
  EXPECT_TRUE(p.canControl);
  // It has not fallen while the floor grew.
  EXPECT_NEAR(glm::length(p.Position() - start), 0.0f, 1e-3f);
  ASSERT_NE(p.GetPlayerCell(), nullptr);
  // The centre of the 6 x 5 maze by whole-number halving: 6 / 2 = 3 and 5 / 2 = 2.
  EXPECT_EQ(p.GetPlayerCell()->coordinates, IntVector2(3, 2));
  EXPECT_FLOAT_EQ(p.playerCamera->followSpeed, 2);
  EXPECT_EQ(p.playerCamera->offsets, Vec3(0, 4, -1));
}

TEST(PlayerContentTest, ThePlayerFitsThroughPassagesAndStopsAtWalls) {
  struct Case {
    engine::Vec2 push;
    IntVector2 endsIn;
  } cases[] = {
      {{-1, 0}, {0, 1}},  // west along room A
      {{0, -1}, {1, 0}},  // south along room A
      {{0, 1}, {1, 1}},   // north: the outer wall
  };
  for (const Case& c : cases) {
    // A fresh level for each push, so every case sets out from [1, 1].
    LevelRun run(kLaidOutLevelIndex);
    run.world.Step();
    PlayerMovement& p = run.Player();
    MovePad& pad = *p.movePad;
    pad.OnPointerDown(engine::PointerEventData{});
    // A unit push times the drag radius is full deflection. The pointer is never lifted, so the
    // stick stays held for the whole run.
    pad.stick->SetAnchoredPosition(c.push * pad.dragRadius);
    // Two seconds at moveSpeed 2 is time for several cells, though each way has at most one free
    // cell ahead; ending in the expected cell shows that the wall stopped the player.
    run.world.RunFrames(120);
    ASSERT_NE(p.GetPlayerCell(), nullptr);
    EXPECT_EQ(p.GetPlayerCell()->coordinates, c.endsIn) << c.push.x << ", " << c.push.y;
    EXPECT_NEAR(p.Position().y, 0.02f, 0.01f);
  }
}
