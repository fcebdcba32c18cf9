// Growing N x N mazes with no step delay, with and without building the
// navigation mesh.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/MazeContent.hpp"

namespace {

// Each pass grows one maze in a new world. Making the world and templates is untimed;
// instantiating the maze, growing it and any navigation build are timed.
void Grow(benchmark::State& state, bool withNavigation) {
  const int n = static_cast<int>(state.range(0));
  LevelData level;
  level.maze.size = IntVector2(n, n);
  level.maze.doorProbability = 0.12f;
  level.roomSettings.resize(4);
  level.wallVariants = {"plain", "beam", "broken"};
  // Declared outside the loop so that a maze outlives its timed pass and is destroyed in the next
  // one's paused part.
  std::unique_ptr<engine::World> owned;
  for (auto _ : state) {
    state.PauseTiming();
    owned.reset();  // the last maze goes untimed
    owned = std::make_unique<engine::World>(engine::WorldOptions{1.0 / 60});
    engine::World& world = *owned;
    // Seeded again on each pass, so every pass starts from the same random state.
    engine::Random::Shared().Seed(42);
    MazeTemplates templates = MakeMazeTemplates(level);
    state.ResumeTiming();
    Maze& maze = engine::Instantiate(templates.maze);
    // The steps are called directly below, so the n x n grid of empty cells is laid out first.
    maze.cells.assign(static_cast<std::size_t>(n), std::vector<engine::Ref<MazeCell>>(static_cast<std::size_t>(n)));
    std::vector<MazeCell*> active;
    maze.DoFirstGenerationStep(active);
    while (!active.empty()) maze.DoNextGenerationStep(active);
    if (withNavigation) {
      // This whole frame is timed too, so it counts towards the navigation figure.
      world.Step();  // colliders awake and registered
      maze.BuildNavigation();
    }
    benchmark::DoNotOptimize(maze.rooms.size());
  }

  state.SetLabel(withNavigation ? "with navigation mesh" : "cells, edges and rooms only");
}

void BM_MazeGenerate(benchmark::State& state) { Grow(state, false); }
void BM_MazeGenerateWithNavMesh(benchmark::State& state) { Grow(state, true); }

}  // namespace

// The argument is the side: 8 gives 64 cells, 256 gives 65536.
BENCHMARK(BM_MazeGenerate)->Arg(8)->Arg(16)->Arg(20)->Arg(32)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeGenerateWithNavMesh)->Arg(8)->Arg(16)->Arg(20)->Arg(32)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
