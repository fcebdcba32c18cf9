// Agents, obstacles and surfaces in a running world, on layouts given as
// triangles.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshData.hpp"
#include "engine/navigation/NavMeshObstacle.hpp"
#include "engine/navigation/NavMeshSurface.hpp"
#include "engine/navigation/NavigationSystem.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "tests/engine/navigation/MazeGeometry.hpp"

namespace {

using namespace engine;
using mazetest::Maze;

// The same value goes into WorldOptions in AgentWorld below. Frame counts become seconds through
// this constant, so the two have to change together.
constexpr float kFrame = 1.0f / 60.0f;

// The maze is a square of length x length cells, but only row z = 0 is joined up; the remaining
// cells stay closed boxes. Corridor(12) opens x = 0 to 10, which gives a straight run of 11 units
// between the centres of its end cells.
Maze Corridor(int length) {
  Maze m = mazetest::ClosedMaze(length);
  for (int x = 0; x + 1 < length; ++x) mazetest::OpenEast(m, x, 0);
  return m;
}

// Row 0 leads east into cell (4, 0), and column 4 leads north from there to (4, 4). The walls on
// the inside of the turn meet at (4, 1), which the expected corner positions are derived from.
Maze LCorridor() {
  Maze m = mazetest::ClosedMaze(5);
  for (int x = 0; x < 4; ++x) mazetest::OpenEast(m, x, 0);
  for (int z = 0; z < 4; ++z) mazetest::OpenNorth(m, 4, z);
  return m;
}

// Leaves out y, so a small height difference between mesh and floor does not count as distance;
// tests that care about height check y separately.
float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

// Fixture with a world stepped at 60 frames a second and helpers that fill it. A test builds a
// surface from a maze, puts an agent on it, steps once, sets a destination and then steps on until
// the agent stands. Surfaces and agents are components of objects in the world, so the references
// handed out are good only while those objects exist.
class AgentWorld : public ::testing::Test {
 protected:
  World world{WorldOptions{1.0 / 60}};
  NavMeshSurface* surface = nullptr;

  // The offset is added to the vertices before building, so the mesh itself lies elsewhere while
  // the object's transform is left alone. With {20, 0, 0} cell (0, 0) is centred on x = 20.5.
  NavMeshSurface& MakeSurface(const Maze& maze, Vec3 offset = {0, 0, 0}) {
    NavMeshGeometry g = mazetest::MazeToGeometry(maze);
    for (Vec3& v : g.vertices) v += offset;
    auto& s = world.CreateObject("surface").AddComponent<NavMeshSurface>();
    s.BuildNavMesh(g);
    if (!surface) surface = &s;
    return s;
  }

  // The object is placed before the component is added, so the agent never exists at another
  // position. Only speed is set here; a test that leaves acceleration alone relies on the
  // component's own value.
  NavMeshAgent& MakeAgent(Vec3 at, float speed = 2.0f) {
    SceneObject& o = world.CreateObject("agent");
    o.transform().SetPosition(at);
    auto& a = o.AddComponent<NavMeshAgent>();
    a.speed = speed;
    return a;
  }

  // Steps until the agent stands still at the end of its path; returns the
  // seconds taken, or a negative number when it never got there.
  float RunUntilArrived(NavMeshAgent& a, int maxFrames = 2000) {
    // Counting from 1 keeps the result above zero even when the agent arrives in the first step,
    // so callers can test for success with > 0. The default limit of 2000 frames is about 33
    // seconds.
    for (int f = 1; f <= maxFrames; ++f) {
      world.Step();
      // Both conditions are needed: distance alone would accept an agent that is still braking,
      // and zero velocity alone one that has not started. An agent without a path reports 0
      // remaining and would pass as arrived, so callers assert SetDestination first.
      if (a.remainingDistance() <= a.stoppingDistance + 1e-3f && math::Length(a.velocity()) == 0)
        return static_cast<float>(f) * kFrame;
    }
    return -1;
  }
};

// From a stand to a stand: accelerating to `speed` and braking from it each
// cost speed / (2 acceleration) over the time at full speed.
TEST_F(AgentWorld, CoversAStraightCorridorAtItsSpeed) {
  MakeSurface(Corridor(12));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0), 2.0f);
  a.acceleration = 8.0f;
  world.Step();
  const Vec3 to = Maze::CellCenter(11, 0);
  ASSERT_TRUE(a.SetDestination(to));
  EXPECT_FALSE(a.pathPending());
  EXPECT_TRUE(a.hasPath());
  EXPECT_NEAR(a.remainingDistance(), 11.0f, 0.05f);
  float top = 0;
  float seconds = -1;
  // A negative value doubles as the sign that the agent is still under way. If it never arrives,
  // -1 is left and the time check below fails.
  for (int f = 1; f <= 1000 && seconds < 0; ++f) {
    world.Step();
    top = std::max(top, math::Length(a.velocity()));
    if (a.remainingDistance() < 1e-3f && math::Length(a.velocity()) == 0) seconds = f * kFrame;
  }
  // Reaching 2 units/s at 8 units/s² takes 0.25 s and covers 0.25 units, and braking costs the
  // same. The 10.5 units between take 5.25 s, so the total is 5.75 s, equal to 5.5 + 0.25.
  EXPECT_NEAR(seconds, 11.0f / 2.0f + 2.0f / 8.0f, 0.1f);
  EXPECT_NEAR(top, 2.0f, 1e-3f);
  const Vec3 at = a.transform().Position();
  EXPECT_LT(Flat(at, to), 0.02f);
  EXPECT_NEAR(at.y, 0.0f, 0.05f);
  // Arriving does not clear the path.
  EXPECT_TRUE(a.hasPath());
}

TEST_F(AgentWorld, StopsAtItsStoppingDistance) {
  MakeSurface(Corridor(8));
  for (float stop : {0.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(stop);
    NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
    a.stoppingDistance = stop;
    world.Step();
    ASSERT_TRUE(a.SetDestination(Maze::CellCenter(7, 0)));
    ASSERT_GT(RunUntilArrived(a), 0);
    // The gap is measured to the destination itself: with a stop of 2 the agent should stand near
    // x = 5.5, short of 7.5.
    EXPECT_NEAR(Flat(a.transform().Position(), Maze::CellCenter(7, 0)), stop, 0.05f);
    // All rounds share one world, so each removes its agent before the next places another on the
    // same spot.
    world.Destroy(a.sceneObject());
    world.Step();
  }
}

// Full speed up to the end, then braking from there: it stands v^2 / 2a
// past the end.
TEST_F(AgentWorld, WithoutBrakingItCoastsPastTheEnd) {
  MakeSurface(Corridor(8));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0), 3.0f);
  a.autoBraking = false;
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(4, 0)));
  // Ten seconds is ample: reaching the end and coasting to a stand takes about two.
  world.RunFrames(600);
  EXPECT_EQ(math::Length(a.velocity()), 0.0f);
  // The 16 is 2 x 8, so this counts on an acceleration of 8, which the test does not set. The
  // agent should stand at about 4.5 + 0.56 = 5.06, well inside the eight cells, so no wall cuts
  // the coasting short.
  EXPECT_NEAR(a.transform().Position().x, 4.5f + 9.0f / 16.0f, 0.1f);
}

TEST_F(AgentWorld, FollowsTheCornersOfAnLClearOfTheWalls) {
  MakeSurface(LCorridor());
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0), 1.15f);
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(4, 4)));
  // Start, one turn and end.
  EXPECT_EQ(a.path().corners.size(), 3u);
  // The wall's face is at 4.05, half its thickness past x = 4, and the agent's radius of 0.15 on
  // top gives 4.2.
  EXPECT_NEAR(a.steeringTarget().x, 4.2f, 0.1f);
  const auto walls = mazetest::Walls(LCorridor());
  bool arrived = false;
  for (int f = 0; f < 1200 && !arrived; ++f) {
    world.Step();
    const Vec3 p = a.transform().Position();
    // The limit is below the radius of 0.15, which leaves 0.05 for cutting the corner and for mesh
    // precision. ASSERT ends the test at the first bad frame instead of reporting each one after
    // it.
    ASSERT_GT(mazetest::DistanceToWalls(walls, p), 0.1f) << "frame " << f << " at " << p.x << "," << p.z;
    arrived = a.remainingDistance() < 1e-3f && math::Length(a.velocity()) == 0;
  }
  EXPECT_TRUE(arrived);
  // Turned to face north, the way it last walked.
  EXPECT_GT(a.transform().Forward().z, 0.95f);
}

TEST_F(AgentWorld, VelocityZeroStopsAtOnceAndIsStoppedHolds) {
  MakeSurface(Corridor(12));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(11, 0)));
  world.RunFrames(60);
  ASSERT_NEAR(math::Length(a.velocity()), 2.0f, 1e-3f);
  // Takes effect in the call, with no step between it and the check.
  a.SetVelocity(Vec3{0, 0, 0});
  EXPECT_EQ(math::Length(a.velocity()), 0.0f);
  const float x = a.transform().Position().x;
  world.Step();
  // It picks up again from a stand, as fast as its acceleration allows.
  EXPECT_LE(math::Length(a.velocity()), a.acceleration * kFrame + 1e-4f);
  // One frame from a stand at 8 units/s² gives at most 0.13 units/s, or about 2 mm of movement. An
  // agent that kept its old speed would cover 0.033.
  EXPECT_LT(a.transform().Position().x - x, 0.01f);

  // Unlike SetVelocity this brakes over several frames, hence the wait before the position is
  // taken. The path is kept, so clearing the flag is enough to go on.
  a.isStopped = true;
  world.RunFrames(60);
  EXPECT_EQ(math::Length(a.velocity()), 0.0f);
  const Vec3 held = a.transform().Position();
  world.RunFrames(30);
  EXPECT_EQ(a.transform().Position(), held);
  EXPECT_TRUE(a.hasPath());
  a.isStopped = false;
  EXPECT_GT(RunUntilArrived(a), 0);
  EXPECT_LT(Flat(a.transform().Position(), Maze::CellCenter(11, 0)), 0.02f);
}

TEST_F(AgentWorld, ResetPathBrakesToAStand) {
  MakeSurface(Corridor(12));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(11, 0)));
  world.RunFrames(60);
  // The path and the remaining distance are gone at once, while the speed runs down over the
  // following frames: 0.25 s from full speed, within the 30 frames allowed.
  a.ResetPath();
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  world.RunFrames(30);
  EXPECT_EQ(math::Length(a.velocity()), 0.0f);
  EXPECT_LT(a.transform().Position().x, 11.0f);
}

TEST_F(AgentWorld, NeedsAMeshUnderItAndNearItsTarget) {
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  world.Step();
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.SetDestination(Maze::CellCenter(3, 0)));  // no mesh yet
  MakeSurface(Corridor(6));
  // No step lies between building the surface and this call, so SetDestination itself has to find
  // the mesh under the agent.
  EXPECT_TRUE(a.SetDestination(Maze::CellCenter(3, 0)));
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_FALSE(a.SetDestination({30, 0, 30}));  // nowhere near the mesh
  NavMeshAgent& off = MakeAgent({30, 0, 30});
  world.Step();
  EXPECT_FALSE(off.isOnNavMesh());
  EXPECT_FALSE(off.SetDestination(Maze::CellCenter(3, 0)));
  EXPECT_EQ(off.transform().Position(), Vec3(30, 0, 30));  // left where it was
}

// A respawn moves the object itself; the agent takes up its path from there.
TEST_F(AgentWorld, FollowsItsObjectWhenSomethingElseMovesIt) {
  MakeSurface(Corridor(12));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(11, 0)));
  world.RunFrames(30);
  // By now the agent has walked to about x = 1.25. The new place is also 0.3 above the floor, to
  // show that the agent is brought down onto the mesh.
  a.transform().SetPosition(Maze::CellCenter(8, 0) + Vec3{0, 0.3f, 0});
  world.Step();
  const Vec3 p = a.transform().Position();
  // The tolerance leaves room for the one frame walked since the move, at most 2 / 60 = 0.033
  // units.
  EXPECT_LT(Flat(p, Maze::CellCenter(8, 0)), 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f);  // onto the mesh
  EXPECT_NEAR(a.remainingDistance(), 3.0f, 0.1f);
  EXPECT_GT(RunUntilArrived(a), 0);
  EXPECT_LT(Flat(a.transform().Position(), Maze::CellCenter(11, 0)), 0.02f);
}

TEST_F(AgentWorld, WarpPlacesItStandingAndKeepsTheDestination) {
  MakeSurface(Corridor(12));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(11, 0)));
  world.RunFrames(60);
  // In contrast to moving the transform, Warp stops the agent and updates its position and
  // remaining distance before it returns; no step is run before these checks.
  ASSERT_TRUE(a.Warp(Maze::CellCenter(9, 0)));
  EXPECT_EQ(math::Length(a.velocity()), 0.0f);
  EXPECT_LT(Flat(a.transform().Position(), Maze::CellCenter(9, 0)), 0.01f);
  EXPECT_NEAR(a.remainingDistance(), 2.0f, 0.05f);
  EXPECT_FALSE(a.Warp({40, 0, 40}));
}

TEST_F(AgentWorld, DisablingDropsThePath) {
  MakeSurface(Corridor(12));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(11, 0)));
  world.RunFrames(20);
  a.SetEnabled(false);
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.SetDestination(Maze::CellCenter(11, 0)));
  const Vec3 held = a.transform().Position();
  world.RunFrames(20);
  EXPECT_EQ(a.transform().Position(), held);
  a.SetEnabled(true);
  world.RunFrames(20);
  // Enabling does not bring the old path back; a new SetDestination is needed.
  EXPECT_EQ(a.transform().Position(), held);  // standing, no destination
  EXPECT_TRUE(a.SetDestination(Maze::CellCenter(11, 0)));
}

// A door obstacle across the L's north leg.
class ObstacleWorld : public AgentWorld {
 protected:
  NavMeshObstacle* door = nullptr;
  // The door is as wide as the corridor and stands between cells (4, 1) and (4, 2), so each test
  // starts with the way to (4, 4) blocked.
  void SetUp() override {
    MakeSurface(LCorridor());
    SceneObject& o = world.CreateObject("door");
    o.transform().SetPosition({4.5f, 0.5f, 2.0f});
    door = &o.AddComponent<NavMeshObstacle>();
    door->size = Vec3{1.0f, 1.0f, 0.1f};
    door->carving = true;
  }
  // Asks the mesh directly, without stepping the world, so a change to the door has to show in the
  // very next query.
  NavMeshPathStatus PathStatus() {
    NavMeshPath path;
    NavMesh::CalculatePath(Maze::CellCenter(0, 0), Maze::CellCenter(4, 4), path);
    return path.status;
  }
};

TEST_F(ObstacleWorld, CarvingBlocksUntilSwitchedOff) {
  EXPECT_EQ(PathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_TRUE(door->IsCarving());
  struct Case {
    const char* how;
    void (*off)(NavMeshObstacle&);
    void (*on)(NavMeshObstacle&);
  };
  const Case cases[] = {
      {"carving", [](NavMeshObstacle& d) { d.carving = false; }, [](NavMeshObstacle& d) { d.carving = true; }},
      {"enabled", [](NavMeshObstacle& d) { d.SetEnabled(false); }, [](NavMeshObstacle& d) { d.SetEnabled(true); }},
      {"object active", [](NavMeshObstacle& d) { d.sceneObject().SetActive(false); },
       [](NavMeshObstacle& d) { d.sceneObject().SetActive(true); }},
  };
  // Each case switches the door back on, so the next one again starts from a blocked corridor.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.off(*door);
    EXPECT_EQ(PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(door->IsCarving());
    c.on(*door);
    EXPECT_EQ(PathStatus(), NavMeshPathStatus::PathPartial);
  }
}

TEST_F(ObstacleWorld, ANonCarvingObstacleBlocksNothing) {
  door->carving = false;
  EXPECT_EQ(PathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(ObstacleWorld, MovingTheObstacleCarvesItsNewPlace) {
  door->transform().SetPosition({2.5f, 0.5f, 0.5f});
  // The long side of the box lies along x; the quarter turn lays it along z, across the corridor.
  door->transform().SetEulerAngles({0, 90, 0});  // across the east-west leg
  NavMeshPath path;
  // Starts east of the door's new place, so a complete path shows that the hole at the old place
  // has been filled again.
  NavMesh::CalculatePath(Maze::CellCenter(3, 0), Maze::CellCenter(4, 4), path);
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);  // the north leg is free
  NavMesh::CalculatePath(Maze::CellCenter(0, 0), Maze::CellCenter(4, 4), path);
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // The partial path ends on the near side of the door.
  EXPECT_LT(path.corners.back().x, 2.5f);
}

// The enemy's case: it waits at a blocked door, and goes on once the room
// unblocks it.
TEST_F(ObstacleWorld, AgentWaitsAtTheObstacleAndGoesOnWhenItOpens) {
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0), 1.15f);
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(4, 4)));
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathPartial);
  // The remaining distance runs to the end of the partial path, so standing in front of the door
  // counts as arrived.
  ASSERT_GT(RunUntilArrived(a), 0);
  const Vec3 waiting = a.transform().Position();
  // Half the door's thickness and a clearance of 0.1 give 1.85; with the full radius the agent
  // stands near 1.8. Being past z = 1 shows that it did turn the corner first.
  EXPECT_LT(waiting.z, 2.0f - 0.05f - 0.1f);
  EXPECT_GT(waiting.z, 1.0f);
  door->carving = false;
  door->SetEnabled(false);
  // No new destination is set, so the agent must plan again by itself. It must do so within the
  // first step: otherwise it still counts as arrived where it waits, and the position check below
  // fails.
  ASSERT_GT(RunUntilArrived(a), 0);
  EXPECT_LT(Flat(a.transform().Position(), Maze::CellCenter(4, 4)), 0.02f);
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(AgentWorld, QueriesLookInEverySurface) {
  MakeSurface(Corridor(4));
  // This corridor covers x = 20 to 24 and the first one 0 to 4, with nothing between them.
  NavMeshSurface& far = MakeSurface(Corridor(4), {20, 0, 0});
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(Maze::CellCenter(1, 0), hit, 0.1f));
  EXPECT_TRUE(NavMesh::SamplePosition(Maze::CellCenter(21, 0), hit, 0.1f));
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath(Maze::CellCenter(20, 0), Maze::CellCenter(23, 0), path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // No way leads from one to the other.
  EXPECT_FALSE(NavMesh::CalculatePath(Maze::CellCenter(0, 0), Maze::CellCenter(23, 0), path));
  // A disabled surface is out of use until enabled again.
  far.SetEnabled(false);
  EXPECT_FALSE(NavMesh::SamplePosition(Maze::CellCenter(21, 0), hit, 0.1f));
  far.SetEnabled(true);
  EXPECT_TRUE(NavMesh::SamplePosition(Maze::CellCenter(21, 0), hit, 0.1f));
  // Disabling and enabling again must leave one entry for each surface.
  EXPECT_EQ(world.GetSystem<NavigationSystem>().Meshes().size(), 2u);
}

TEST_F(AgentWorld, RebuildingTheSurfaceKeepsAgentsGoing) {
  NavMeshSurface& s = MakeSurface(Corridor(12));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(11, 0)));
  world.RunFrames(30);
  // The agent is in mid-walk when its mesh is replaced by one of the same shape. The count of 1
  // shows that the old mesh was taken out, not kept beside the new one.
  s.BuildNavMesh(mazetest::MazeToGeometry(Corridor(12)));
  EXPECT_EQ(world.GetSystem<NavigationSystem>().Meshes().size(), 1u);
  EXPECT_GT(RunUntilArrived(a), 0);
  EXPECT_LT(Flat(a.transform().Position(), Maze::CellCenter(11, 0)), 0.02f);
  s.RemoveData();
  world.Step();
  EXPECT_FALSE(a.isOnNavMesh());
}

}  // namespace

namespace {

// Sits on the agent's object and records, in order, the name of each collider met.
struct TriggerLog : engine::Component {
  std::vector<std::string> events;
  void OnTriggerEnter(engine::Collider& c) override { events.push_back("enter " + c.name()); }
  void OnTriggerExit(engine::Collider& c) override { events.push_back("exit " + c.name()); }
};

// The enemy notices doorways by walking its collider through their trigger
// volumes; the agent is what makes that collider count as moving.
TEST_F(AgentWorld, WalkingThroughATriggerReportsEnterAndExit) {
  MakeSurface(Corridor(8));
  NavMeshAgent& a = MakeAgent(Maze::CellCenter(0, 0));
  a.sceneObject().AddComponent<BoxCollider>().size = Vec3{0.3f, 1.0f, 0.3f};
  auto& log = a.sceneObject().AddComponent<TriggerLog>();
  SceneObject& doorway = world.CreateObject("doorway");
  // The trigger covers x = 3.9 to 4.1, and the agent walks from 0.5 to 7.5, so its collider is
  // well clear on both sides.
  doorway.transform().SetPosition({4.0f, 0.5f, 0.5f});
  auto& trigger = doorway.AddComponent<BoxCollider>();
  trigger.size = Vec3{0.2f, 1.0f, 1.0f};
  trigger.isTrigger = true;
  world.Step();
  ASSERT_TRUE(a.SetDestination(Maze::CellCenter(7, 0)));
  ASSERT_GT(RunUntilArrived(a), 0);
  // Comparing the whole list also fails on repeated events or a wrong order.
  EXPECT_EQ(log.events, (std::vector<std::string>{"enter doorway", "exit doorway"}));
}

}  // namespace
