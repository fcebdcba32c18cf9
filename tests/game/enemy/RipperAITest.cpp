// The enemy in a small laid-out level: its speed, its eyes, its detection,
// its respawn, its room queries, its patrol and the doors it walks through.
#include <gtest/gtest.h>

#include "support/LaidOutLevel.hpp"

#include <string>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeDoor.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

// North row first:   A A B      A has three cells and doors to B and C;
//                    A C B      B (two cells) and C (one) a door each.
const char* kLaidOut = R"({
  "components": {"GameManager": {"hideRooms": false}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {
    "rows": ["AAB",
             "ACB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}, {"id": "C", "settings": 0}],
    "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]],
    "start": [0, 1]
  }
})";

// Loads the level anew for each test and keeps borrowed pointers to the enemy and the player.
// Tests mostly freeze the enemy, place both figures by hand, then query the enemy directly or step
// the world so that doors and movement react.
class RipperAITest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kLaidOut, 5);
    // The maze is whole in the first frame; the enemy starts in the second.
    world.Step();
    // RipperAI::instance is read after this second step because the enemy does not start before
    // it. The ASSERT stops a test here rather than letting it go on with a null ai.
    world.Step();
    ASSERT_NE(RipperAI::instance, nullptr);
    ai = RipperAI::instance;
    player = PlayerMovement::instance;
  }
  // The registry is static and so outlives the fixture's world. It is cleared here so that one
  // test's scenes do not carry over into the next.
  void TearDown() override { engine::SceneManager::ClearRegistry(); }

  // Searches the maze's cells by coordinates, x to the east and z to the north, so (0, 0) is the
  // south-west cell. A wrong pair throws instead of returning null, which lets callers use the
  // reference unchecked.
  MazeCell& Cell(int x, int z) const {
    for (MazeCell* c : Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true)) {
      if (c->coordinates == IntVector2(x, z)) return *c;
    }
    throw engine::MissingReference();
  }
  MazeRoom& Room(int x, int z) const { return *Cell(x, z).room; }
  // Gives the door as seen from cell (x, z); the neighbouring cell has a door object of its own
  // for the same edge. If the edge is not a door, the cast to a reference throws std::bad_cast.
  MazeDoor& DoorOf(int x, int z, MazeDirection d) const { return dynamic_cast<MazeDoor&>(*Cell(x, z).GetEdge(d)); }

  // The enemy standing still where the test puts it, doing nothing of its own.
  void Freeze() {
    ai->StopAllRoutines();
    ai->agent->ResetPath();
  }
  // The enemy's view of the player (angle, distance) is worked out from both positions, so it is
  // refreshed after the move and the turn. Tests can then ask about sight without stepping the
  // world.
  void PlaceEnemy(Vec3 at, Vec3 facing) {
    ai->tform().SetPosition(at);
    ai->SetLookDirection(facing, 0);
    ai->DoPlayerCalculations();
  }
  // Moving the player also makes the enemy's values stale, hence the same refresh. When a test
  // places both, the later call is the one that sees the final positions.
  void PlacePlayer(Vec3 at) {
    player->SetPosition(at + Vec3(0, 0.02f, 0));
    ai->DoPlayerCalculations();
  }

  // With a fixed step of 1/60 s the tests count time in frames: 30 frames are half a second.
  engine::World world{engine::WorldOptions{1.0 / 60}};
  RipperAI* ai = nullptr;
  PlayerMovement* player = nullptr;
};

}  // namespace

TEST_F(RipperAITest, EntersTheLevelOutsideThePlayersRoomAndPatrols) {
  EXPECT_TRUE(ai->sceneObject().ActiveSelf());
  EXPECT_EQ(ai->allRooms.size(), 3u);
  ASSERT_NE(ai->GetCurrentRoom(), nullptr);
  EXPECT_NE(ai->GetCurrentRoom(), player->GetPlayerRoom());
  EXPECT_TRUE(ai->idleRoutine.IsRunning());
}

TEST_F(RipperAITest, SpeedFollowsAtTheSmoothingRateAndReachesTheAgent) {
  Freeze();
  struct Case {
    float smooth;
    float expected;  // after one frame from 0 towards 1
  } cases[] = {{1, 1.0f / 60}, {30, 0.5f}, {600, 1}};  // the fraction is clamped at 1
  for (const Case& c : cases) {
    ai->speedSmooth = c.smooth;
    // Sets the current speed at once, so each case starts from 0. SetSpeed then gives just the
    // target, and the step moves towards it by smooth / 60 of the gap: 30 / 60 covers half of it.
    ai->SetConstantSpeed(0);
    ai->SetSpeed(1);
    world.Step();
    EXPECT_NEAR(ai->currentSpeed, c.expected, 1e-5f) << c.smooth;
    EXPECT_FLOAT_EQ(ai->agent->speed, ai->currentSpeed);
  }
  // Inside a doorway every routine sneaks; elsewhere it goes at the routine's pace.
  ai->IsDoorZone = true;
  // No frame passes before the checks. In a doorway the current speed itself must already be the
  // sneaking speed, while outside the check below looks at the target speed, which the current one
  // follows later.
  ai->CheckForDoor(ai->sneakSpeed, ai->chaseSpeed);
  EXPECT_FLOAT_EQ(ai->currentSpeed, ai->sneakSpeed);
  EXPECT_FLOAT_EQ(ai->curCatchDistance, ai->catchDistance.min);
  ai->IsDoorZone = false;
  ai->CheckForDoor(ai->sneakSpeed, ai->chaseSpeed);
  EXPECT_FLOAT_EQ(ai->speed, ai->chaseSpeed);
  EXPECT_FLOAT_EQ(ai->curCatchDistance, ai->catchDistance.max);
}

TEST_F(RipperAITest, SeesThePlayerOnlyInItsConeWithAClearLineToTheHead) {
  Freeze();
  const Vec3 east{1, 0, 0};
  const Vec3 north{0, 0, 1};
  struct Case {
    const char* what;
    IntVector2 enemy, player;
    Vec3 facing;
    bool hidden;
    // Kept apart because the cone is a matter of angle alone: a wall, a shut door or hiding leaves
    // inCone true and seen false.
    bool inCone, seen;
  } cases[] = {
      {"in plain view", {0, 1}, {1, 1}, east, false, true, true},
      {"behind its back", {0, 1}, {1, 1}, -east, false, false, false},
      {"behind a wall", {1, 0}, {1, 1}, north, false, true, false},
      {"behind a shut door", {2, 1}, {1, 1}, -east, false, true, false},
      {"hidden in plain view", {0, 1}, {1, 1}, east, true, true, false},
  };
  for (const Case& c : cases) {
    player->IsHidden = c.hidden;
    PlacePlayer(Cell(c.player.x, c.player.z).Position());
    // The enemy is placed last, so its angle to the player is computed from the final positions
    // and facing.
    PlaceEnemy(Cell(c.enemy.x, c.enemy.z).Position(), c.facing);
    EXPECT_EQ(ai->PlayerInFOVzone(), c.inCone) << c.what << ", at " << ai->playerAngle << " degrees";
    EXPECT_EQ(ai->CanSeePlayer(), c.seen) << c.what;
  }
  // Out of range: the same plain view with short sight.
  player->IsHidden = false;
  PlacePlayer(Cell(1, 1).Position());
  PlaceEnemy(Cell(0, 1).Position(), east);
  // The cells are 1 apart and the rest matches the first case, so the distance is what makes this
  // fail.
  ai->seeDistance = 0.5f;
  EXPECT_FALSE(ai->IsPlayerVisible());
}

TEST_F(RipperAITest, UnbrokenSightForTheDetectionTimeStartsTheChase) {
  Freeze();
  PlacePlayer(Cell(1, 1).Position());
  PlaceEnemy(Cell(0, 1).Position(), {1, 0, 0});
  struct Case {
    float detectTime;
    // 0.5 s at 60 frames per second is 30 frames; one more is allowed for rounding in the summed
    // frame times. With a detection time of 0 the first look is enough.
    int firstFrame, lastFrame;  // when the chase may begin
  } cases[] = {{0, 1, 1}, {0.5f, 30, 31}};
  for (const Case& c : cases) {
    ai->isChasing = false;
    ai->playerSeeTime = 0;
    ai->curDetectTime = c.detectTime;
    int frame = 0;
    // The routines are stopped, so the test calls LookForPlayer itself, once per frame. The limit
    // of 100 ends the loop if no chase begins, and the lastFrame check then fails.
    while (!ai->isChasing && frame < 100) {
      world.Step();
      ai->LookForPlayer();
      ++frame;
    }
    EXPECT_GE(frame, c.firstFrame) << c.detectTime;
    EXPECT_LE(frame, c.lastFrame) << c.detectTime;
    EXPECT_EQ(ai->playerSeeTime, 0) << "the count starts again for the next sighting";
  }

  // One frame out of sight starts the count again.
  ai->isChasing = false;
  ai->curDetectTime = 0.5f;
  // 20 frames are about 0.33 s: past the 0.3 checked below but short of the 0.5 needed for a
  // chase.
  for (int i = 0; i < 20; ++i) {
    world.Step();
    ai->LookForPlayer();
  }
  EXPECT_GT(ai->playerSeeTime, 0.3f);
  player->IsHidden = true;
  world.Step();
  ai->LookForPlayer();
  EXPECT_EQ(ai->playerSeeTime, 0);
  player->IsHidden = false;
  // Another 0.33 s. Had the hidden frame not cleared the count, the two stretches would add up to
  // about 0.67 s and start the chase.
  for (int i = 0; i < 20; ++i) {
    world.Step();
    ai->LookForPlayer();
  }
  EXPECT_FALSE(ai->isChasing);
}

TEST_F(RipperAITest, ResetPutsItBackInARoomOtherThanThePlayers) {
  MazeRoom* playerRoom = player->GetPlayerRoom();
  ASSERT_EQ(playerRoom, &Room(0, 1));
  // The room is drawn at random, so one good result could be luck; the reset is repeated to make a
  // wrong draw likely to show.
  for (int i = 0; i < 20; ++i) {
    ai->sceneObject().SetActive(false);  // as a catch leaves it
    ai->ResetAI();
    EXPECT_TRUE(ai->sceneObject().ActiveSelf());
    MazeRoom* room = ai->GetCurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room, playerRoom);
    EXPECT_TRUE(ai->idleRoutine.IsRunning());
  }
}

TEST_F(RipperAITest, RoomQueriesDrawOnlyRoomsThatFit) {
  Freeze();
  MazeRoom* a = &Room(0, 1);
  MazeRoom* b = &Room(2, 1);
  MazeRoom* c = &Room(1, 0);
  // GetNextRoom takes the previous room first and the current one second. A has doors to B and C,
  // so coming from one leaves just the other, whatever the draw.
  for (int i = 0; i < 30; ++i) {
    // Through a door of A, never back where it came from.
    EXPECT_EQ(ai->GetNextRoom(c, a), b);
    EXPECT_EQ(ai->GetNextRoom(b, a), c);
    // The enemy has not been moved, so curRoom is set by hand for GetOtherRoom to start from.
    // GetNonPlayerRoom must avoid A too, because the player stands there.
    ai->curRoom = *a;
    EXPECT_NE(ai->GetNextRoom(nullptr, a), a);  // no previous room: any other
    EXPECT_NE(ai->GetOtherRoom(), a);
    EXPECT_NE(ai->GetNonPlayerRoom(), a);
  }
  // A one-door room leads to any room that is not a trap.
  a->isTrapRoom = true;
  c->isTrapRoom = true;
  // C's single door leads to A, which is now a trap, as is C itself. B is the one room left to
  // draw.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(ai->GetNextRoom(a, c), b);
  ai->curRoom = *b;
  EXPECT_EQ(ai->GetClosestNeighbourRoom(), b) << "B has one door: a random room that is not a trap";
  a->isTrapRoom = c->isTrapRoom = false;

  // The nearest door of A decides.
  ai->curRoom = *a;
  // From (1, 1) the door to B is 0.5 away and the door to C about 1.12. From (0, 0) the door to C
  // is 0.5 away and the door to B about 1.8, so the answer changes.
  PlaceEnemy(Cell(1, 1).Position(), {1, 0, 0});
  EXPECT_EQ(ai->GetClosestNeighbourRoom(), b);
  PlaceEnemy(Cell(0, 0).Position(), {1, 0, 0});
  EXPECT_EQ(ai->GetClosestNeighbourRoom(), c);

  // Its own room, unless that room is a single cell.
  PlaceEnemy(Cell(0, 0).Position(), {1, 0, 0});
  EXPECT_EQ(ai->GetRoom(), a);
  PlaceEnemy(Cell(1, 0).Position(), {1, 0, 0});
  EXPECT_NE(ai->GetRoom(), c);
  // curRoom was last set by hand to A and now reads C: it follows where the enemy stands, while
  // GetRoom's result is a room to go to.
  EXPECT_EQ(ai->curRoom.Get(), c) << "the one-cell room is still where it stands";

  // Nothing fits: one plain draw instead of a search without end.
  ai->allRooms = {*a};
  // The sole room in the list is the one to be avoided, so a search that insisted on another would
  // never finish.
  ai->curRoom = *a;
  EXPECT_EQ(ai->GetOtherRoom(), a);
}

TEST_F(RipperAITest, ACellStandsForItselfOrForTheNearestPointOfTheMesh) {
  const Vec3 floor = Cell(1, 1).Position();
  EXPECT_EQ(ai->GetCellPosition(Cell(1, 1)), floor);
  // A loose cell, not part of the maze, can be lifted off the mesh without disturbing the level.
  // Heights 2 and 10 lie on either side of the reach within which a mesh point is looked for.
  auto& raised = world.CreateObject("raised");
  MazeCell& cell = raised.AddComponent<MazeCell>();
  raised.transform().SetPosition(floor + Vec3(0, 2, 0));
  const Vec3 onMesh = ai->GetCellPosition(cell);
  EXPECT_NEAR(onMesh.y, floor.y, 0.1f) << "2 above the mesh: its nearest point";
  raised.transform().SetPosition(floor + Vec3(0, 10, 0));
  EXPECT_EQ(ai->GetCellPosition(cell), floor + Vec3(0, 10, 0)) << "far off the mesh: the cell itself";
}

TEST_F(RipperAITest, PatrolChainsIdleLegIdle) {
  ai->seeDistance = 0;  // blind: nothing interrupts the loop
  const Vec3 start = ai->tform().Position();
  std::vector<std::string> phases;
  float farthest = 0;
  // Runs for at most 40 s of game time, or until five phases have been recorded.
  for (int i = 0; i < 60 * 40 && phases.size() < 5; ++i) {
    world.Step();
    const bool leg = ai->walkRoutine.IsRunning() || ai->runRoutine.IsRunning();
    // A frame in which neither a leg nor the idle routine runs is recorded as "none", which breaks
    // the alternation checked below. A gap between routines therefore fails the test.
    const char* phase = leg ? "leg" : ai->idleRoutine.IsRunning() ? "idle" : "none";
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    // Tracks the greatest distance over the whole run, since a later leg may bring the enemy back
    // near its start.
    farthest = std::max(farthest, engine::math::Distance(start, ai->tform().Position()));
  }
  ASSERT_GE(phases.size(), 3u);
  for (std::size_t i = 0; i < phases.size(); ++i) {
    EXPECT_EQ(phases[i], i % 2 == 0 ? "idle" : "leg") << "phase " << i;
  }
  EXPECT_GT(farthest, 0.5f) << "the legs go somewhere";
}

TEST_F(RipperAITest, OpensADoorFromEitherSideAndKeepsItOpenWhileInTheDoorway) {
  // The two cells each have a door object for this one doorway. Whichever side the enemy comes
  // from, both must open and shut together.
  MazeDoor& west = DoorOf(1, 1, MazeDirection::East);
  MazeDoor& east = DoorOf(2, 1, MazeDirection::West);
  // Cells are 1 wide, so the doorway lies half a cell east of the centre of (1, 1).
  const float edge = Cell(1, 1).Position().x + 0.5f;
  const Vec3 row = Cell(1, 1).Position();
  Freeze();
  struct Case {
    float offset;  // from the edge between the cells
    Vec3 facing;
  } cases[] = {{-0.2f, {1, 0, 0}}, {-0.2f, {-1, 0, 0}}, {0.2f, {1, 0, 0}}, {0.2f, {0, 0, 1}}};
  for (const Case& c : cases) {
    PlaceEnemy({edge + c.offset, row.y, row.z}, c.facing);
    // The doors react while the world runs, not at the moment of placing, so a few frames pass
    // before they are checked.
    for (int i = 0; i < 4; ++i) world.Step();
    EXPECT_FALSE(west.IsClosed()) << c.offset;
    EXPECT_FALSE(east.IsClosed()) << c.offset;
    EXPECT_FALSE(west.colider->enabled());
    PlaceEnemy(Cell(2, 0).Position(), c.facing);
    for (int i = 0; i < 4; ++i) world.Step();
    EXPECT_TRUE(west.IsClosed()) << "shut behind it, " << c.offset;
    EXPECT_TRUE(west.colider->enabled());
  }

  // The player leaves first: the door waits for the enemy.
  PlaceEnemy({edge - 0.2f, row.y, row.z}, {1, 0, 0});
  for (int i = 0; i < 4; ++i) world.Step();
  // Both figures now stand in the doorway, 0.05 apart. The player then goes to the far end of A,
  // and the door may shut after the enemy has left as well.
  PlacePlayer({edge - 0.25f, row.y, row.z});
  for (int i = 0; i < 4; ++i) world.Step();
  PlacePlayer(Cell(0, 1).Position());
  for (int i = 0; i < 4; ++i) world.Step();
  EXPECT_FALSE(west.IsClosed()) << "the enemy is still in the doorway";
  PlaceEnemy(Cell(2, 0).Position(), {1, 0, 0});
  for (int i = 0; i < 4; ++i) world.Step();
  EXPECT_TRUE(west.IsClosed());
}

TEST_F(RipperAITest, ADoorTheEnemyOpensIsAsLoudAsItIsNearThePlayer) {
  MazeDoor& west = DoorOf(1, 1, MazeDirection::East);
  const float edge = Cell(1, 1).Position().x + 0.5f;
  const Vec3 row = Cell(1, 1).Position();
  Freeze();
  // The player stands `distance` west of the enemy, in the room behind it.
  struct Case {
    bool shifting;
    float hearDistance;
    float distance;
    // The expected volume is 1 - distance / hearDistance, not below 0: 1 - 1.5 / 6 = 0.75 and 1 -
    // 1.2 / 6 = 0.8. Shifting multiplies it by 0.1, giving 0.075; with a hearDistance of 1 the
    // result would be -0.5, so 0 is expected.
    float volume;
  } cases[] = {
      {false, 6, 1.5f, 0.75f}, {false, 3, 1.5f, 0.5f}, {false, 6, 1.2f, 0.8f},
      {true, 6, 1.5f, 0.075f},  // a shifting enemy is a tenth as loud
      {false, 1, 1.5f, 0},      // beyond the door's hearing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shifting " << c.shifting << ", hearDistance " << c.hearDistance
                                    << ", player " << c.distance << " m away");
    // Hearing distance, shifting and both positions are set before the world steps, because the
    // volume is settled as the door opens.
    west.hearDistance = c.hearDistance;
    ai->IsShifting = c.shifting;
    const Vec3 at{edge - 0.2f, row.y, row.z};
    PlaceEnemy(at, {1, 0, 0});
    PlacePlayer(at - Vec3(c.distance, 0, 0));
    world.Step();
    world.Step();
    ASSERT_FALSE(west.IsClosed());
    EXPECT_NEAR(west.doorVolume, c.volume, 0.01f);
    // The door has to be shut again before the next case, or there would be no new opening to set
    // a volume.
    PlaceEnemy(Cell(2, 0).Position(), {1, 0, 0});
    for (int i = 0; i < 4; ++i) world.Step();
    ASSERT_TRUE(west.IsClosed());
  }
}

TEST_F(RipperAITest, ARespawnBringsItBackAwayFromThePlayer) {
  GameManager& gm = *GameManager::instance;
  ASSERT_EQ(gm.monster.Get(), ai);
  for (int round = 0; round < 5; ++round) {
    ai->sceneObject().SetActive(false);  // as a catch leaves it
    gm.Respawn();
    // The outcome is checked after 12 frames, 0.2 s, rather than straight after the call.
    for (int i = 0; i < 12; ++i) world.Step();
    ASSERT_TRUE(ai->sceneObject().ActiveSelf()) << round;
    EXPECT_NE(ai->GetCurrentRoom(), player->GetPlayerRoom()) << round;
  }
}

TEST_F(RipperAITest, CrouchesOneFrameAfterNearingADoorOnItsPath) {
  // The door's leaf as a door-tagged collider on the path.
  MazeDoor& west = DoorOf(1, 1, MazeDirection::East);
  west.colider->sceneObject().SetTag("Door");
  DoorOf(2, 1, MazeDirection::West).colider->sceneObject().SetTag("Door");
  Freeze();
  ai->seeDistance = 0;
  PlaceEnemy(Cell(0, 1).Position(), {1, 0, 0});
  // Starts at full chase speed instead of gaining it over several frames. The routines are
  // stopped, so the speed and the destination both come from the test.
  ai->SetConstantSpeed(ai->chaseSpeed);
  ai->agent->SetDestination(Cell(2, 1).Position());
  bool wasGoing = false;
  bool sawDoor = false;
  for (int i = 0; i < 240 && !sawDoor; ++i) {
    world.Step();
    // wasGoing still holds IsGoingDoor from the frame before and is updated after this check. The
    // order matters: it is what tests that the crouch follows by exactly one frame.
    EXPECT_EQ(ai->animator->GetBool("crouch"), wasGoing) << "frame " << i;
    wasGoing = ai->IsGoingDoor;
    if (ai->IsGoingDoor) {
      sawDoor = true;
      EXPECT_LT(ai->doorDistance, 0.65f);
      // The enemy must notice the door while still on the move, not after coming to a halt in
      // front of it.
      EXPECT_GT(engine::math::Length(ai->agent->velocity()), ai->walkSpeed * 0.5f);
    }
  }
  EXPECT_TRUE(sawDoor);
  world.Step();
  EXPECT_TRUE(ai->animator->GetBool("crouch") || !ai->IsGoingDoor);
}

TEST_F(RipperAITest, FromATrapRoomThePatrolLeavesThroughADoorNotBackWhereItCame) {
  Freeze();
  ai->seeDistance = 0;
  // Makes running certain where chance decides, so a walk in the second case can come just from
  // the rule for two trap rooms.
  ai->runChance = 1;
  MazeRoom& a = Room(0, 1);
  MazeRoom& b = Room(2, 1);
  struct Case {
    bool trapB;   // with the player's room A a trap too: always a walk
    bool walks;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    a.isTrapRoom = true;
    b.isTrapRoom = c.trapB;
    // This cell is right beside the door to C. Choosing the nearest door would lead back to C, so
    // a destination in B shows that prevRoom is respected.
    PlaceEnemy(Cell(0, 0).Position(), {1, 0, 0});
    ai->curRoom = a;
    ai->prevRoom = Room(1, 0);  // came from C
    ai->StopAllRoutines();
    ai->StartPatrol();
    EXPECT_EQ(ai->walkRoutine.IsRunning(), c.walks);
    EXPECT_EQ(ai->runRoutine.IsRunning(), !c.walks);
    // The destination is already set when StartPatrol returns, so no step is needed. Either of B's
    // two cells will do, hence the smaller of the two distances.
    const Vec3 to = ai->agent->destination();
    const float toB = std::min(engine::math::Distance(to, Cell(2, 1).Position()),
                               engine::math::Distance(to, Cell(2, 0).Position()));
    EXPECT_LT(toB, 0.2f) << "a cell of B, the only way on";
  }
}
