// 3-D physics on a maze-like layout: a floor box per cell and a wall box on
// each closed side of N × N cells (about 1000 boxes at N = 20), and the
// queries the game makes of it every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace {

using engine::Vec3;

// Cells one unit wide, walls 1 high and 0.1 thick; every inner side is
// closed with chance 0.6 and the border always.
struct MazeWorld {
  explicit MazeWorld(int n_) : n(n_) {
    std::mt19937 rng(7);
    std::bernoulli_distribution closed(0.6);
    auto box = [&](Vec3 c, Vec3 size, int layer) {
      engine::SceneObject& o = world.CreateObject("box");
      o.SetLayer(layer);
      o.transform().SetPosition(c);
      o.AddComponent<engine::BoxCollider>().size = size;
      ++boxes;
    };
    for (int x = 0; x < n; ++x) {
      for (int z = 0; z < n; ++z) {
        box(Vec3{x + 0.5f, -0.05f, z + 0.5f}, Vec3{1, 0.1f, 1}, 9);
        if (x == 0 || closed(rng)) box(Vec3{float(x), 0.5f, z + 0.5f}, Vec3{0.1f, 1, 1}, 0);
        if (z == 0 || closed(rng)) box(Vec3{x + 0.5f, 0.5f, float(z)}, Vec3{1, 1, 0.1f}, 0);
      }
      box(Vec3{float(n), 0.5f, x + 0.5f}, Vec3{0.1f, 1, 1}, 0);
      box(Vec3{x + 0.5f, 0.5f, float(n)}, Vec3{1, 1, 0.1f}, 0);
    }
  }
  Vec3 CellCenter(std::mt19937& rng) const {
    std::uniform_int_distribution<int> cell(0, n - 1);
    return Vec3{cell(rng) + 0.5f, 0.5f, cell(rng) + 0.5f};
  }

  int n;
  int boxes = 0;
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::PhysicsWorld& physics = world.GetSystem<engine::PhysicsWorld>();
};

// Horizontal rays of unlimited length from random cells, as the enemy's
// door-ahead and sight rays are.
void BM_Raycast(benchmark::State& state) {
  MazeWorld maze(static_cast<int>(state.range(0)));
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 1024; ++i) {
    float a = angle(rng);
    rays.push_back({maze.CellCenter(rng), Vec3{std::sin(a), 0, std::cos(a)}});
  }
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    engine::RaycastHit hit;
    const auto& r = rays[i++ & 1023];
    hits += maze.physics.Raycast(r.first, r.second, hit);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["boxes"] = maze.boxes;
  state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(8)->Arg(20)->Arg(32);

// The same rays when something moved since the last query, as happens
// between the game's queries within a frame: every collider's transform is
// looked at again before the ray is cast.
void BM_RaycastAfterMove(benchmark::State& state) {
  MazeWorld maze(static_cast<int>(state.range(0)));
  engine::SceneObject& mover = maze.world.CreateObject("mover");
  mover.AddComponent<engine::Rigidbody>();
  mover.AddComponent<engine::BoxCollider>().size = Vec3{0.3f, 1, 0.3f};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 1024; ++i) {
    float a = angle(rng);
    rays.push_back({maze.CellCenter(rng), Vec3{std::sin(a), 0, std::cos(a)}});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    mover.transform().SetPosition(Vec3{float(i & 7) + 0.5f, 0.5f, 0.5f});
    engine::RaycastHit hit;
    const auto& r = rays[i++ & 1023];
    benchmark::DoNotOptimize(maze.physics.Raycast(r.first, r.second, hit));
  }
  state.counters["boxes"] = maze.boxes;
}
BENCHMARK(BM_RaycastAfterMove)->Arg(20)->Arg(32);

// The ground ray: straight down, one unit, against the floors' layer.
void BM_RaycastGround(benchmark::State& state) {
  MazeWorld maze(20);
  std::mt19937 rng(13);
  std::vector<Vec3> origins;
  for (int i = 0; i < 1024; ++i) origins.push_back(maze.CellCenter(rng));
  std::size_t i = 0;
  for (auto _ : state) {
    engine::RaycastHit hit;
    benchmark::DoNotOptimize(maze.physics.Raycast(origins[i++ & 1023], Vec3{0, -1, 0}, hit, 1.0f,
                                                  engine::LayerToMask(9)));
  }
}
BENCHMARK(BM_RaycastGround);

// One physics step with a walking player, an enemy and a trigger in every
// fourth cell: the moving colliders are re-synced and their trigger pairs
// tested.
void BM_TriggerStep(benchmark::State& state) {
  MazeWorld maze(20);
  for (int x = 0; x < maze.n; x += 2) {
    for (int z = 0; z < maze.n; z += 2) {
      engine::SceneObject& o = maze.world.CreateObject("trigger");
      o.SetLayer(engine::kIgnoreRaycastLayer);
      o.transform().SetPosition(Vec3{x + 0.5f, 0.5f, z + 0.5f});
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.size = Vec3{0.8f, 1, 0.8f};
      box.isTrigger = true;
    }
  }
  engine::SceneObject& player = maze.world.CreateObject("player");
  player.AddComponent<engine::CharacterController>().radius = 0.15f;
  engine::SceneObject& enemy = maze.world.CreateObject("enemy");
  enemy.AddComponent<engine::Rigidbody>();
  enemy.AddComponent<engine::BoxCollider>().size = Vec3{0.3f, 1, 0.3f};
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    player.transform().SetPosition(Vec3{10 + 3 * std::sin(t), 0.5f, 10 + 3 * std::cos(t)});
    enemy.transform().SetPosition(Vec3{10 + 4 * std::cos(t), 0.5f, 10 + 4 * std::sin(t)});
    maze.physics.PhysicsStep();
  }
}
BENCHMARK(BM_TriggerStep);

// A controller walking in a straight line through the maze, sliding along
// and stopped by walls: one SimpleMove per iteration.
void BM_SimpleMove(benchmark::State& state) {
  MazeWorld maze(20);
  engine::SceneObject& player = maze.world.CreateObject("player");
  player.transform().SetPosition(Vec3{8.5f, 0.02f, 8.5f});
  auto& cc = player.AddComponent<engine::CharacterController>();
  cc.radius = 0.15f;
  cc.height = 0.8f;
  cc.center = Vec3{0, 0.4f, 0};
  cc.skinWidth = 0.02f;
  cc.stepOffset = 0.1f;
  maze.world.Step();  // a frame's delta for SimpleMove
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 240 == 0) player.transform().SetPosition(Vec3{8.5f, 0.02f, 8.5f});
    float a = 0.3f + 0.001f * static_cast<float>(frame % 240);
    benchmark::DoNotOptimize(cc.SimpleMove(Vec3{3 * std::sin(a), 0, 3 * std::cos(a)}));
  }
}
BENCHMARK(BM_SimpleMove);

}  // namespace

BENCHMARK_MAIN();
