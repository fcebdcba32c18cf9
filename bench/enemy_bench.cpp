// The enemy's per-frame cost in a grown 20 x 20 maze: the path to its
// destination found anew and a ray along each segment up to the first door,
// then the line of sight to the player.
#include <benchmark/benchmark.h>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeRoom.hpp"

namespace {

const char* kGenerated = R"({
  "components": {"GameManager": {"CreateLevel": true, "hideRooms": false},
                 "Maze": {"size": [20, 20], "generationStepDelay": 0, "doorProbability": 0.12}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"},
                   {"floor": "#505050", "wall": "#606060"}]
})";
const char* kLaidOut = R"({"layout": {"rows": ["A"], "rooms": [{"id": "A", "settings": 0}]},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}]})";

struct Level {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  RipperAI* ai = nullptr;

  Level() {
    RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(kLaidOut, "laid-out.json"));
    engine::Random::Shared().Seed(11);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kGeneratedLevelIndex);
    for (int i = 0; i < 100000 && !(RipperAI::instance && RipperAI::instance->HasStarted()); ++i) world.Step();
    ai = RipperAI::instance;
    ai->StopAllRoutines();
    // Heading for the far side of the maze: a long path with many segments.
    MazeRoom& far = *Maze::instance->rooms.back();
    ai->agent->SetDestination(ai->GetCellPosition(far.GetRandomCell()));
  }
  ~Level() { engine::SceneManager::ClearRegistry(); }
};

void BM_EnemyFrame(benchmark::State& state) {
  Level level;
  RipperAI& ai = *level.ai;
  for (auto _ : state) {
    ai.Update();
    ai.LookForPlayer();
  }
  state.counters["corners"] = static_cast<double>(ai.path.corners.size());
}
BENCHMARK(BM_EnemyFrame)->Unit(benchmark::kMicrosecond);

void BM_EnemyRoomQueries(benchmark::State& state) {
  Level level;
  RipperAI& ai = *level.ai;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ai.GetNextRoom(ai.GetOtherRoom(), ai.GetNonTrapRoom()));
    benchmark::DoNotOptimize(ai.GetCurrentCell());
  }
}
BENCHMARK(BM_EnemyRoomQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
