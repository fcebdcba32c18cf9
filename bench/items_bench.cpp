// One headless frame of the house (levels/cellar.json) with its items, and
// of the same house with the lock and the cabinets left out (so no candies,
// clocks, lock, exit door or item manager either), side by side, once the
// deal is done and the enemy patrols without eyes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/LevelScenes.hpp"

namespace {

LevelData ReadLevel(const char* name) {
  return ReadLevelFile((std::filesystem::path(__FILE__).parent_path().parent_path() / "levels" / name).string());
}

void HouseFrame(benchmark::State& state, bool items) {
  LevelData house = ReadLevel("cellar.json");
  house.enemy.seeDistance = 0;
  if (!items) {
    house.layout->lock.reset();
    house.layout->cabinets.clear();
  }
  RegisterLevelScenes(ReadLevel("generated.json"), house);
  engine::Random::Shared().Seed(3);
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
  world.RunFrames(240);
  for (auto _ : state) world.Step();
  engine::SceneManager::ClearRegistry();
}

void BM_HouseFrameWithItems(benchmark::State& state) { HouseFrame(state, true); }
void BM_HouseFrameWithoutItems(benchmark::State& state) { HouseFrame(state, false); }

}  // namespace

BENCHMARK(BM_HouseFrameWithoutItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HouseFrameWithItems)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
