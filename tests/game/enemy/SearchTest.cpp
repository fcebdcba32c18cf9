// The enemy's wait at a hide spot, the unblocking of a room, and the door
// zone after a catch in a doorway.
#include <gtest/gtest.h>

#include "support/MazeCells.hpp"

#include "support/LaidOutLevel.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Error.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshObstacle.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/HideSpot.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

// North row first:  A A B    A has three cells and a door to B.
//                   A C B
const char* kLaidOut = R"({
  "components": {"GameManager": {"hideRooms": false, "playerLifes": 3}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {
    "rows": ["AAB",
             "ACB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}, {"id": "C", "settings": 0}],
    "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]],
    "start": [0, 1]
  }
})";

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::DeleteKey(RipperAI::kCatchesKey);
    LoadLaidOutLevel(world, kLaidOut, 5);
    world.RunFrames(3);
    ai = RipperAI::instance;
    player = PlayerMovement::instance;
    ASSERT_NE(ai, nullptr);
    ai->StopAllRoutines();
    ai->agent->ResetPath();
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  MazeCell& Cell(int x, int z) const { return CellAt(x, z); }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  RipperAI* ai = nullptr;
  PlayerMovement* player = nullptr;
};

}  // namespace

TEST_F(SearchTest, TheEnemyWaitsAtTheRoomsHideSpotWithAWideViewDeafToNoiseUntilItSeesThePlayer) {
  MazeRoom& b = *Cell(2, 1).room;
  ASSERT_FALSE(b.hideSpots.empty());
  HideSpot& spot = *b.GetHideSpot();
  // The player out of sight in A, behind the shut door.
  player->SetPosition(Cell(0, 0).Position() + Vec3(0, 0.02f, 0));
  ai->agent->Warp(Cell(2, 1).Position());
  ai->StartRoutine(ai->Hide(b));
  for (int i = 0; i < 300 && !ai->IsHiding; ++i) world.Step();
  ASSERT_TRUE(ai->IsHiding);
  EXPECT_LT(glm::length(ai->tform().Position() - spot.Position()), 0.1f + 1e-3f);
  EXPECT_FLOAT_EQ(ai->curSeeAngle, ai->seeAngle.max);
  EXPECT_FLOAT_EQ(ai->curDetectTime, ai->detectTime.min);
  EXPECT_TRUE(ai->animator->GetBool("hide"));
  world.RunFrames(60);
  EXPECT_TRUE(ai->IsHiding);
  // Turned to look out along the spot's normal.
  EXPECT_LT(engine::math::Angle(ai->tform().Forward(), spot.normal), 2.0f);
  // A noise changes nothing.
  ai->CheckNoize();
  EXPECT_TRUE(ai->IsHiding);
  EXPECT_EQ(ai->roomChecksCounter, -1);

  // The player steps into B: seen at once, all round; the hiding ends.
  player->SetPosition(Cell(2, 0).Position() + Vec3(0, 0.02f, 0));
  for (int i = 0; i < 10 && !ai->isChasing; ++i) world.Step();
  EXPECT_TRUE(ai->isChasing);
  EXPECT_FALSE(ai->IsHiding);
  EXPECT_FLOAT_EQ(ai->curSeeAngle, ai->seeAngle.min);
  EXPECT_FLOAT_EQ(ai->curDetectTime, ai->detectTime.max);
}

TEST_F(SearchTest, UnblockingARoomSwitchesItsObstaclesOffAfterAQuarterSecond) {
  MazeRoom& a = *Cell(0, 1).room;
  auto& o = world.CreateObject("Obstacle", &Cell(0, 1).transform());
  auto& obstacle = o.AddComponent<engine::NavMeshObstacle>();
  obstacle.carving = true;
  a.obstacles.push_back(obstacle);
  ai->StartRoutine(ai->UnblockRoom(a));
  world.RunFrames(12);  // 0.2 s
  EXPECT_TRUE(obstacle.enabled());
  EXPECT_TRUE(obstacle.carving);
  world.RunFrames(6);
  EXPECT_FALSE(obstacle.enabled());
  EXPECT_FALSE(obstacle.carving);
}

TEST_F(SearchTest, ACatchInADoorwayLeavesNoDoorZoneAfterTheRespawn) {
  // The enemy catches the player in the doorway between A and B.
  const Vec3 doorway = (Cell(1, 1).Position() + Cell(2, 1).Position()) * 0.5f - Vec3(0.2f, 0, 0);
  ai->agent->Warp(doorway);
  world.RunFrames(3);
  ASSERT_TRUE(ai->IsDoorZone);
  ai->CatchPlayer();
  ASSERT_FALSE(ai->sceneObject().ActiveSelf());
  player->SetPosition(Cell(0, 0).Position() + Vec3(0, 0.02f, 0));
  player->ResetPlayer();
  ai->ResetAI();
  EXPECT_FALSE(ai->IsDoorZone);
  // Walking, it goes at walking speed again with the long reach.
  ai->CheckForDoor(ai->sneakSpeed, ai->walkSpeed);
  EXPECT_FLOAT_EQ(ai->speed, ai->walkSpeed);
  EXPECT_FLOAT_EQ(ai->curCatchDistance, ai->catchDistance.max);
}

TEST_F(SearchTest, TheEnemySeesAnOpenCabinetOfItsRoomLessThanEightyDegreesOffItsAxis) {
  MazeRoom& a = *Cell(0, 1).room;
  ai->agent->Warp(Cell(0, 1).Position());
  ai->SetLookDirection({1, 0, 0}, 0);  // east
  world.RunFrames(2);
  ai->UpdateLocation();
  ASSERT_EQ(ai->curRoom.Get(), &a);
  struct Case {
    float degrees;  // of the cabinet's front from the enemy's axis
    bool open;
    bool seen;
  } cases[] = {{0, true, true}, {79, true, true}, {81, true, false}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    a.roomCabinets.clear();
    auto& o = world.CreateObject("Cabinet");
    Cabinet& cabinet = o.AddComponent<Cabinet>();
    cabinet.IsOpen = c.open;
    // Its front (0.35 before it, on the floor) at 0.5 from the enemy.
    const float r = c.degrees * engine::math::kDeg2Rad;
    const Vec3 front = ai->tform().Position() + Vec3(std::cos(r), 0, std::sin(r)) * 0.5f;
    // Turned south, so its front lies 0.35 north of it.
    o.transform().SetPosition({front.x, 0.4f, front.z - 0.35f});
    o.transform().SetRotation(engine::math::Euler(0, 180, 0));
    a.roomCabinets.push_back(cabinet);
    EXPECT_EQ(ai->CheckCabinets(), c.seen ? &cabinet : nullptr);
    world.Destroy(o);
  }
  ai->curRoom.Reset();
  EXPECT_EQ(ai->CheckCabinets(), nullptr);
}
