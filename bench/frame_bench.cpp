// One headless frame of a whole level (World::Step with every system), once
// the maze is complete and the enemy has started: the generated level of
// the game (20 x 20), the laid-out level, and a generated 64 x 64 level.
// Each runs with the enemy on patrol (it cannot see the player) and with
// the enemy chasing a player it never loses nor catches; a player it comes
// near is moved away again (to the farthest cell within kChaseReach, the
// same in every level, so that the chases compare). The counters say how
// often a chase had to be started again and whether the level restarted.
// A third run has the enemy taken out of the level (deactivated): what is
// left is what the level holds, with nothing but the idle player moving.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

LevelData ReadLevel(const char* name) {
  return ReadLevelFile((std::filesystem::path(__FILE__).parent_path().parent_path() / "levels" / name).string());
}

enum class Enemy { Patrolling, Chasing, Away };

constexpr float kChaseReach = 6;

struct Level {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  RipperAI* ai = nullptr;
  PlayerMovement* player = nullptr;

  Level(LevelData generated, int index, Enemy enemy) {
    LevelData laidOut = ReadLevel("cellar.json");
    for (LevelData* level : {&generated, &laidOut}) {
      if (enemy == Enemy::Patrolling) {
        level->enemy.seeDistance = 0;
      } else {
        level->enemy.lostPlayerTime = {1e9f, 1e9f};
        level->enemy.catchDistance = {-1, -1};
      }
    }
    RegisterLevelScenes(generated, laidOut);
    engine::Random::Shared().Seed(3);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(index);
    for (int i = 0; i < 100000 && !Ready(); ++i) world.Step();
    if (!Ready()) throw std::runtime_error("the level never became ready");
    // A few seconds in, so every start-up routine has run.
    world.RunFrames(180);
    Find();
    if (enemy == Enemy::Chasing) StartChase();
    if (enemy == Enemy::Away) ai->sceneObject().SetActive(false);
  }
  ~Level() { engine::SceneManager::ClearRegistry(); }

  // The level builds a new enemy and player when it starts over.
  void Find() {
    if (RipperAI::instance != ai || PlayerMovement::instance != player) ++restarts;
    ai = RipperAI::instance;
    player = PlayerMovement::instance;
  }

  void StartChase() {
    MovePlayerAway();
    ai->isChasing = true;
    ai->OnPlayerDetected();
    ++chases;
  }

  static bool Ready() {
    return Maze::instance && Maze::instance->isComplete && RipperAI::instance && RipperAI::instance->HasStarted() &&
           PlayerMovement::instance && PlayerMovement::instance->HasStarted();
  }

  void MovePlayerAway() {
    const engine::Vec3 from = ai->transform().Position();
    MazeCell* best = nullptr;
    float bestDistance = -1;
    for (const auto& column : Maze::instance->cells) {
      for (const auto& cell : column) {
        if (!cell) continue;
        float d = engine::math::Length(cell->transform().Position() - from);
        if (d > bestDistance && d <= kChaseReach) {
          bestDistance = d;
          best = cell.Get();
        }
      }
    }
    if (best) player->SetPosition(best->transform().Position());
  }

  void Frame(Enemy enemy) {
    world.Step();
    Find();
    if (enemy != Enemy::Chasing || !ai || !player || !ai->sceneObject().ActiveInHierarchy()) return;
    if (!ai->isChasing) {
      StartChase();
    } else if (ai->playerDistance < 2.0f) {
      MovePlayerAway();
    }
  }

  int chases = 0;
  int restarts = -1;  // the first Find is no restart
};

void RunFrames(benchmark::State& state, Level& level, Enemy enemy) {
  for (auto _ : state) level.Frame(enemy);
  state.counters["objects"] = static_cast<double>(level.world.Objects().size());
  state.counters["chases"] = level.chases;
  state.counters["restarts"] = level.restarts;
}

void BM_FrameGenerated(benchmark::State& state) {
  const Enemy enemy = static_cast<Enemy>(state.range(0));
  Level level(ReadLevel("generated.json"), kGeneratedLevelIndex, enemy);
  RunFrames(state, level, enemy);
}

void BM_FrameLaidOut(benchmark::State& state) {
  const Enemy enemy = static_cast<Enemy>(state.range(0));
  Level level(ReadLevel("generated.json"), kLaidOutLevelIndex, enemy);
  RunFrames(state, level, enemy);
}

void BM_FrameGenerated64(benchmark::State& state) {
  const Enemy enemy = static_cast<Enemy>(state.range(0));
  LevelData generated = ReadLevel("generated.json");
  generated.maze.size = {64, 64};
  generated.maze.generationStepDelay = 0;
  Level level(std::move(generated), kGeneratedLevelIndex, enemy);
  RunFrames(state, level, enemy);
}

// Argument 0: the enemy patrols; 1: it chases; 2: it is away.
BENCHMARK(BM_FrameGenerated)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLaidOut)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameGenerated64)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
