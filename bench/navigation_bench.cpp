// Navigation mesh build and path queries on maze-like grids of N x N cells:
// a floor box per cell and thin walls on the closed sides of a random
// spanning-tree maze.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/navigation/NavMeshData.hpp"
#include "engine/navigation/NavMeshSurface.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "tests/engine/navigation/MazeGeometry.hpp"

namespace {

// Second argument: build threads, 0 for every hardware thread. The figures
// at 1 and 2 threads tell what a small machine takes.
void BM_NavMeshBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::NavMeshGeometry geometry = mazetest::MazeToGeometry(mazetest::GenerateMaze(n, 7));
  engine::NavMeshBuildSettings settings;
  settings.buildThreads = static_cast<int>(state.range(1));
  int polygons = 0, tiles = 0;
  for (auto _ : state) {
    auto mesh = engine::NavMeshData::Build(geometry, settings);
    polygons = mesh->PolygonCount();
    tiles = mesh->TileCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["triangles"] = geometry.TriangleCount();
  state.counters["tiles"] = tiles;
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild)
    ->ArgNames({"N", "threads"})
    ->Args({8, 0})
    ->Args({16, 0})
    ->Args({20, 0})
    ->Args({32, 0})
    ->Args({64, 0})
    ->Args({20, 1})
    ->Args({20, 2})
    ->Args({64, 1})
    ->Args({64, 2})
    ->Unit(benchmark::kMillisecond);

// The same build as the game runs it: a surface collecting the triangles of
// a box collider per floor and wall first.
void BM_SurfaceBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const mazetest::Maze maze = mazetest::GenerateMaze(n, 7);
  engine::World world(engine::WorldOptions{1.0 / 60});
  engine::SceneObject& root = world.CreateObject("maze");
  auto& surface = root.AddComponent<engine::NavMeshSurface>();
  auto box = [&](engine::Vec3 center, engine::Vec3 size) {
    engine::SceneObject& o = world.CreateObject("box", &root.transform());
    o.transform().SetPosition(center);
    o.AddComponent<engine::BoxCollider>().size = size;
  };
  for (int x = 0; x < n; ++x)
    for (int z = 0; z < n; ++z) box(mazetest::Maze::CellCenter(x, z) + engine::Vec3{0, -0.05f, 0}, {1, 0.1f, 1});
  for (const mazetest::Box& w : mazetest::Walls(maze)) box(w.center, w.size);
  world.Step();
  for (auto _ : state) {
    surface.BuildNavMesh();
    benchmark::DoNotOptimize(surface.navMeshData());
  }
}
BENCHMARK(BM_SurfaceBuild)->Arg(20)->Arg(64)->Unit(benchmark::kMillisecond);

// Paths between random cell centres; in a spanning-tree maze most of them
// wind through a good part of it.
void BM_PathQuery(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::NavMeshGeometry geometry = mazetest::MazeToGeometry(mazetest::GenerateMaze(n, 7));
  auto mesh = engine::NavMeshData::Build(geometry, engine::NavMeshBuildSettings{});
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> cell(0, n - 1);
  std::vector<std::pair<engine::Vec3, engine::Vec3>> pairs;
  for (int i = 0; i < 256; ++i) {
    pairs.push_back({mazetest::Maze::CellCenter(cell(rng), cell(rng)),
                     mazetest::Maze::CellCenter(cell(rng), cell(rng))});
  }
  engine::NavMeshPath path;
  size_t i = 0, corners = 0, complete = 0, done = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    mesh->CalculatePath(from, to, -1, path);
    corners += path.corners.size();
    complete += path.status == engine::NavMeshPathStatus::PathComplete;
    ++done;
  }
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(done);
  state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(done);
}
BENCHMARK(BM_PathQuery)->Arg(8)->Arg(16)->Arg(20)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// One frame of a world whose only work is one agent walking between the
// maze's far corners: the cost of following a long path (corners found
// afresh every move, moves along the mesh surface).
void BM_AgentMove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world(engine::WorldOptions{1.0 / 60});
  auto& surface = world.CreateObject("maze").AddComponent<engine::NavMeshSurface>();
  surface.BuildNavMesh(mazetest::MazeToGeometry(mazetest::GenerateMaze(n, 7)));
  engine::SceneObject& enemy = world.CreateObject("enemy");
  const engine::Vec3 ends[2] = {mazetest::Maze::CellCenter(0, 0), mazetest::Maze::CellCenter(n - 1, n - 1)};
  enemy.transform().SetPosition(ends[0]);
  auto& agent = enemy.AddComponent<engine::NavMeshAgent>();
  agent.speed = 1.15f;
  world.Step();
  int leg = 1;
  agent.SetDestination(ends[leg]);
  for (auto _ : state) {
    world.Step();
    if (agent.remainingDistance() < 0.01f) {
      leg = 1 - leg;
      agent.SetDestination(ends[leg]);
    }
  }
  state.counters["corners"] = static_cast<double>(agent.path().corners.size());
}
BENCHMARK(BM_AgentMove)->Arg(20)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
