// The built mesh on its own: nearest points, paths and carving, on layouts
// of maze cells given as triangles.
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/navigation/NavMeshData.hpp"
#include "tests/engine/navigation/MazeGeometry.hpp"

namespace {

using engine::NavMeshData;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vec3;
using mazetest::Maze;

constexpr int kAll = -1;

// Five by five cells; an L corridor runs east along row 0 and then north up
// column 4. Every other cell is a closed box of its own.
Maze LCorridor() {
  Maze m = mazetest::ClosedMaze(5);
  for (int x = 0; x < 4; ++x) mazetest::OpenEast(m, x, 0);
  for (int z = 0; z < 4; ++z) mazetest::OpenNorth(m, 4, z);
  return m;
}

std::unique_ptr<NavMeshData> Build(const Maze& m) {
  return NavMeshData::Build(mazetest::MazeToGeometry(m), engine::NavMeshBuildSettings{});
}

// Points every 2 cm along the path.
std::vector<Vec3> Trace(const NavMeshPath& path) {
  std::vector<Vec3> points;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    Vec3 a = path.corners[i - 1], b = path.corners[i];
    int steps = std::max(1, static_cast<int>(engine::math::Distance(a, b) / 0.02f));
    for (int s = 0; s <= steps; ++s) points.push_back(a + (b - a) * (static_cast<float>(s) / steps));
  }
  return points;
}

TEST(NavMeshData, BuildsTilesInsideTheCorridorsOnly) {
  auto mesh = Build(LCorridor());
  EXPECT_GT(mesh->PolygonCount(), 0);
  NavMeshHit hit;
  // Floor of a closed single cell is an island of its own but still mesh.
  EXPECT_TRUE(mesh->SamplePosition(Maze::CellCenter(1, 2), hit, 0.1f, kAll));
  // Nothing on top of a wall: it is thinner than the agent.
  EXPECT_FALSE(mesh->SamplePosition({2.5f, 1.0f, 1.0f}, hit, 0.1f, kAll));
}

TEST(NavMeshData, EmptyGeometryGivesAMeshThatFindsNothing) {
  auto mesh = NavMeshData::Build(engine::NavMeshGeometry{}, engine::NavMeshBuildSettings{});
  NavMeshHit hit;
  NavMeshPath path;
  EXPECT_EQ(mesh->PolygonCount(), 0);
  EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, hit, 3.0f, kAll));
  EXPECT_FALSE(mesh->CalculatePath({0, 0, 0}, {1, 0, 1}, kAll, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST(NavMeshData, RefusesBrokenInput) {
  engine::NavMeshGeometry bad;
  bad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  bad.indices = {0, 1, 3};
  EXPECT_THROW(NavMeshData::Build(bad, {}), engine::IndexOutOfRange);
  engine::NavMeshBuildSettings huge;
  huge.tileSize = 250;  // with its border over the 255 cells a layer can hold
  EXPECT_THROW(NavMeshData::Build(mazetest::MazeToGeometry(LCorridor()), huge),
               engine::InvalidOperation);
}

// The enemy maps a cell onto the mesh with 0.1 first and 3 after; the
// floor top is at y = 0.
TEST(NavMeshData, SamplePositionWithinTheDistancesTheEnemyUses) {
  auto mesh = Build(LCorridor());
  struct Case {
    const char* what;
    Vec3 source;
    float maxDistance;
    bool found;
    Vec3 expected;  // when found; compared within 0.1 across, 0.05 up
  };
  const Case cases[] = {
      {"cell centre on the mesh", Maze::CellCenter(2, 0), 0.1f, true, Maze::CellCenter(2, 0)},
      {"a metre above the floor, short reach", {2.5f, 1.0f, 0.5f}, 0.1f, false, {}},
      {"a metre above the floor, long reach", {2.5f, 1.0f, 0.5f}, 3.0f, true, {2.5f, 0, 0.5f}},
      {"in the outer wall", {0.0f, 0.0f, 0.5f}, 0.1f, false, {}},
      {"in the outer wall, long reach", {0.0f, 0.0f, 0.5f}, 3.0f, true, {0.225f, 0, 0.5f}},
      {"far outside", {20.0f, 0.0f, 20.0f}, 3.0f, false, {}},
      // Inside the search box but beyond the sphere: 2.5 below and 2.5 out
      // from the corridor's edge make more than 3 in a straight line.
      {"box corner beyond the sphere", {-2.3f, -2.5f, 0.5f}, 3.0f, false, {}},
      {"zero distance", Maze::CellCenter(2, 0), 0.0f, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    EXPECT_EQ(mesh->SamplePosition(c.source, hit, c.maxDistance, kAll), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found || !hit.hit) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.1f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.1f);
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.05f);
    EXPECT_NEAR(hit.distance, engine::math::Distance(hit.position, c.source), 1e-4f);
    EXPECT_LE(hit.distance, c.maxDistance);
  }
}

TEST(NavMeshData, AreaMaskWithoutTheWalkableAreaFindsNothing) {
  auto mesh = Build(LCorridor());
  NavMeshHit hit;
  NavMeshPath path;
  EXPECT_FALSE(mesh->SamplePosition(Maze::CellCenter(2, 0), hit, 0.1f, 0));
  EXPECT_FALSE(mesh->CalculatePath(Maze::CellCenter(0, 0), Maze::CellCenter(4, 4), 0, path));
  EXPECT_TRUE(mesh->SamplePosition(Maze::CellCenter(2, 0), hit, 0.1f, 1));
  EXPECT_EQ(hit.mask, 1);
}

TEST(NavMeshData, PathTurnsTheInnerCornerOfAnL) {
  auto mesh = Build(LCorridor());
  NavMeshPath path;
  const Vec3 from = Maze::CellCenter(0, 0), to = Maze::CellCenter(4, 4);
  ASSERT_TRUE(mesh->CalculatePath(from, to, kAll, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_EQ(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, from.x, 0.01f);
  EXPECT_NEAR(path.corners.front().z, from.z, 0.01f);
  EXPECT_NEAR(path.corners.back().x, to.x, 0.01f);
  EXPECT_NEAR(path.corners.back().z, to.z, 0.01f);
  // The walls meet at (4, 1); the turn keeps a radius (0.15) off both.
  EXPECT_NEAR(path.corners[1].x, 4.2f, 0.1f);
  EXPECT_NEAR(path.corners[1].z, 0.8f, 0.1f);
  const auto walls = mazetest::Walls(LCorridor());
  for (Vec3 p : Trace(path)) EXPECT_GT(mazetest::DistanceToWalls(walls, p), 0.1f) << p.x << "," << p.z;
  EXPECT_NEAR(path.Length(), engine::math::Distance(from, path.corners[1]) +
                                 engine::math::Distance(path.corners[1], to),
              1e-4f);
}

// In a random maze every path keeps clear of every wall, and crosses the
// seams between tiles.
TEST(NavMeshData, PathsThroughAMazeKeepClearOfTheWalls) {
  const Maze maze = mazetest::GenerateMaze(12, 3);
  auto mesh = Build(maze);
  EXPECT_GT(mesh->TileCount(), 1);
  const auto walls = mazetest::Walls(maze);
  const std::pair<int, int> ends[][2] = {{{0, 0}, {11, 11}}, {{11, 0}, {0, 11}}, {{5, 6}, {0, 0}}};
  for (const auto& e : ends) {
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath(Maze::CellCenter(e[0].first, e[0].second),
                                    Maze::CellCenter(e[1].first, e[1].second), kAll, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.corners.size(), 2u);
    for (Vec3 p : Trace(path)) ASSERT_GT(mazetest::DistanceToWalls(walls, p), 0.1f) << p.x << "," << p.z;
  }
}

TEST(NavMeshData, PathStatusWhenAnEndCannotBeReached) {
  auto mesh = Build(LCorridor());
  NavMeshPath path;
  // Cell (1, 2) is closed on every side: the path ends as near as it gets.
  ASSERT_TRUE(mesh->CalculatePath(Maze::CellCenter(0, 0), Maze::CellCenter(1, 2), kAll, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_LT(path.corners.back().z, 1.0f);  // still in the corridor's first row
  // An end far off the mesh gives no path at all.
  EXPECT_FALSE(mesh->CalculatePath(Maze::CellCenter(0, 0), {30, 0, 30}, kAll, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  // Start and end in one spot.
  ASSERT_TRUE(mesh->CalculatePath(Maze::CellCenter(2, 0), Maze::CellCenter(2, 0), kAll, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_NEAR(path.Length(), 0.0f, 1e-4f);
}

TEST(NavMeshData, CarvingClosesACorridorAndRemovingItOpensIt) {
  auto mesh = Build(LCorridor());
  const Vec3 from = Maze::CellCenter(0, 0), to = Maze::CellCenter(4, 4);
  NavMeshPath path;
  const uint32_t id = mesh->AddBoxObstacle({4.5f, 0.5f, 2.5f}, {0.6f, 0.5f, 0.1f}, 0);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(mesh->HasPendingObstacleChanges());
  const uint64_t before = mesh->Revision();
  EXPECT_TRUE(mesh->UpdateObstacles());
  EXPECT_NE(mesh->Revision(), before);
  ASSERT_TRUE(mesh->CalculatePath(from, to, kAll, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners.back().z, 2.5f);

  mesh->RemoveObstacle(id);
  EXPECT_TRUE(mesh->UpdateObstacles());
  EXPECT_FALSE(mesh->UpdateObstacles());  // nothing left to do
  ASSERT_TRUE(mesh->CalculatePath(from, to, kAll, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

// A 3 x 3 room with a thin wall-like box in it. Walking east at z = 0.6
// meets the box when it stands along z, and passes when it is turned
// a quarter to lie along x.
TEST(NavMeshData, CarvedBoxTurnsWithItsYaw) {
  Maze room = mazetest::ClosedMaze(3);
  mazetest::OpenRoom(room, 0, 0, 2, 2);
  const Vec3 from{0.4f, 0, 0.6f}, to{2.6f, 0, 0.6f};
  struct Case {
    float yaw;
    bool detour;
  };
  for (Case c : {Case{0, true}, Case{90, false}, Case{-90, false}, Case{180, true}}) {
    SCOPED_TRACE(c.yaw);
    auto mesh = Build(room);
    ASSERT_NE(mesh->AddBoxObstacle({1.5f, 0.5f, 1.5f}, {0.05f, 0.5f, 0.8f}, c.yaw), 0u);
    mesh->UpdateObstacles();
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath(from, to, kAll, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    if (c.detour) {
      EXPECT_GT(path.corners.size(), 2u);
      // Around the south end of the box, grown by the radius: below z = 0.55.
      for (Vec3 p : Trace(path)) {
        if (p.x > 1.35f && p.x < 1.65f) {
          EXPECT_LT(p.z, 0.6f);
        }
      }
    } else {
      EXPECT_EQ(path.corners.size(), 2u);
    }
  }
}

TEST(NavMeshData, ObstacleLimitRefusesMore) {
  engine::NavMeshBuildSettings s;
  s.maxObstacles = 2;
  auto mesh = NavMeshData::Build(mazetest::MazeToGeometry(LCorridor()), s);
  EXPECT_NE(mesh->AddBoxObstacle({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, 0), 0u);
  EXPECT_NE(mesh->AddBoxObstacle({1.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, 0), 0u);
  EXPECT_EQ(mesh->AddBoxObstacle({2.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, 0), 0u);
}

// More changes at once than the tile cache queues (64) still all apply.
TEST(NavMeshData, ManyObstacleChangesAtOnce) {
  Maze room = mazetest::ClosedMaze(10);
  mazetest::OpenRoom(room, 0, 0, 9, 9);
  auto mesh = Build(room);
  std::vector<uint32_t> ids;
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z)
      ids.push_back(mesh->AddBoxObstacle(Maze::CellCenter(x, z), {0.1f, 0.5f, 0.1f}, 0));
  for (uint32_t id : ids) ASSERT_NE(id, 0u);
  mesh->UpdateObstacles();
  NavMeshHit hit;
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z) EXPECT_FALSE(mesh->SamplePosition(Maze::CellCenter(x, z), hit, 0.1f, kAll));
  for (uint32_t id : ids) mesh->RemoveObstacle(id);
  mesh->UpdateObstacles();
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z) EXPECT_TRUE(mesh->SamplePosition(Maze::CellCenter(x, z), hit, 0.1f, kAll));
}

}  // namespace
