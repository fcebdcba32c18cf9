// The path search must answer exactly as Detour's own findPath does: the
// same polygons, the same status, to the bit, or replays of the enemy's
// walk would drift. Compared on a maze with rooms (open floors give many
// routes of equal length, where only the open list's order settles the
// tie), before and after carving, with repeated queries and a small node
// budget.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

#include <random>
#include <vector>

#include "engine/navigation/NavMeshData.hpp"
#include "engine/navigation/PathSearch.hpp"
#include "tests/engine/navigation/MazeGeometry.hpp"

namespace {

using engine::Vec3;

struct Answer {
  dtStatus status = 0;
  std::vector<dtPolyRef> path;
  bool operator==(const Answer&) const = default;
};

class PathSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mazetest::Maze m = mazetest::GenerateMaze(24, 5);
    mazetest::OpenRoom(m, 2, 2, 7, 6);
    mazetest::OpenRoom(m, 12, 10, 18, 15);
    mazetest::OpenRoom(m, 0, 18, 5, 23);
    mesh = engine::NavMeshData::Build(mazetest::MazeToGeometry(m), engine::NavMeshBuildSettings{});
  }

  bool Nearest(Vec3 p, dtPolyRef& ref, float* at) {
    dtQueryFilter filter;
    const Vec3 ext = mesh->QueryExtents();
    return dtStatusSucceed(mesh->DetourQuery()->findNearestPoly(&p.x, &ext.x, &filter, &ref, at)) && ref != 0;
  }

  Answer Detour(dtPolyRef s, dtPolyRef e, const float* sp, const float* ep, int maxPath) {
    dtQueryFilter filter;
    Answer a;
    a.path.resize(static_cast<size_t>(maxPath));
    int count = 0;
    a.status = mesh->DetourQuery()->findPath(s, e, sp, ep, &filter, a.path.data(), &count, maxPath);
    a.path.resize(static_cast<size_t>(count));
    return a;
  }

  Answer Ours(dtPolyRef s, dtPolyRef e, const float* sp, const float* ep, int maxPath, int maxNodes) {
    Answer a;
    a.path.resize(static_cast<size_t>(maxPath));
    int count = 0;
    a.status = search.FindPath(*mesh->DetourMesh(), mesh->Revision(), maxNodes, s, e, sp, ep, 0xffff,
                               a.path.data(), &count, maxPath);
    a.path.resize(static_cast<size_t>(count));
    return a;
  }

  // Random ends anywhere in the maze, every other query at cell centres,
  // where the grid's symmetry makes routes of exactly equal cost.
  void CompareMany(int queries, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> anywhere(0.05f, 23.95f);
    std::uniform_int_distribution<int> cell(0, 23);
    int q = 0;
    auto along = [&](std::mt19937& r) { return q % 2 ? anywhere(r) : static_cast<float>(cell(r)) + 0.5f; };
    const int maxNodes = mesh->DetourQuery()->getNodePool()->getMaxNodes();
    int compared = 0;
    for (; q < queries; ++q) {
      dtPolyRef s = 0, e = 0;
      float sp[3], ep[3];
      if (!Nearest({along(rng), 0, along(rng)}, s, sp) || !Nearest({along(rng), 0, along(rng)}, e, ep)) continue;
      ASSERT_EQ(Ours(s, e, sp, ep, 256, maxNodes), Detour(s, e, sp, ep, 256)) << "query " << q;
      // The same question again comes from the remembered answer.
      ASSERT_EQ(Ours(s, e, sp, ep, 256, maxNodes), Detour(s, e, sp, ep, 256)) << "repeat of " << q;
      // A short path buffer is cut the same way.
      ASSERT_EQ(Ours(s, e, sp, ep, 3, maxNodes), Detour(s, e, sp, ep, 3)) << "short " << q;
      ++compared;
    }
    EXPECT_GT(compared, queries / 2);
  }

  std::unique_ptr<engine::NavMeshData> mesh;
  engine::PathSearch search;
};

TEST_F(PathSearchTest, AnswersAsDetourDoesAcrossTheMaze) { CompareMany(400, 1); }

TEST_F(PathSearchTest, AnswersAsDetourDoesAfterCarvingAndItsRemoval) {
  CompareMany(50, 2);
  // Obstacles across a room and a corridor rebuild their tiles.
  const uint32_t a = mesh->AddBoxObstacle({4.5f, 0, 4.0f}, {1.5f, 0.5f, 0.2f}, 30);
  const uint32_t b = mesh->AddBoxObstacle({15.0f, 0, 12.5f}, {0.3f, 0.5f, 2.0f}, 0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_TRUE(mesh->UpdateObstacles());
  CompareMany(200, 3);
  mesh->RemoveObstacle(a);
  ASSERT_TRUE(mesh->UpdateObstacles());
  CompareMany(100, 4);
}

TEST_F(PathSearchTest, RunsOutOfNodesAsDetourDoes) {
  // A budget far too small for the far corner: the partial answer and the
  // out-of-nodes flag must match what a query object of that size gives.
  dtNavMeshQuery* small = dtAllocNavMeshQuery();
  ASSERT_TRUE(dtStatusSucceed(small->init(mesh->DetourMesh(), 24)));
  dtPolyRef s = 0, e = 0;
  float sp[3], ep[3];
  ASSERT_TRUE(Nearest(mazetest::Maze::CellCenter(0, 0), s, sp));
  ASSERT_TRUE(Nearest(mazetest::Maze::CellCenter(23, 23), e, ep));
  dtQueryFilter filter;
  Answer theirs;
  theirs.path.resize(256);
  int count = 0;
  theirs.status = small->findPath(s, e, sp, ep, &filter, theirs.path.data(), &count, 256);
  theirs.path.resize(static_cast<size_t>(count));
  dtFreeNavMeshQuery(small);
  EXPECT_TRUE(theirs.status & DT_OUT_OF_NODES);
  EXPECT_EQ(Ours(s, e, sp, ep, 256, 24), theirs);
}

}  // namespace
