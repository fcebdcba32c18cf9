// The leaderboard's table: what an escape time costs to keep (one synced
// transaction on disk, beside the same insert in memory) and what reading
// the ten best costs as the table grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/services/LeaderboardTable.hpp"
#include "game/services/ScoresStore.hpp"

namespace {

constexpr const char* kBoard = "escape_time";

struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/maze-scores-bench-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

void BM_ReportScore(benchmark::State& state) {
  const bool onDisk = state.range(0) != 0;
  Folder folder;
  ScoresStore store(onDisk ? folder.path : "");
  int64_t score = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.Add(kBoard, "runner", 60000 + (score++ % 5000)));
  state.SetLabel(onDisk ? "synced, on disk" : "in memory");
}
BENCHMARK(BM_ReportScore)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ReadTopTen(benchmark::State& state) {
  Folder folder;
  ScoresStore store(folder.path);
  for (int64_t i = 0; i < state.range(0); ++i) store.Add(kBoard, "p" + std::to_string(i % 50), (i * 7919) % 600000);
  for (auto _ : state) benchmark::DoNotOptimize(LeaderboardTable::Read(store, kBoard, "p7"));
}
BENCHMARK(BM_ReadTopTen)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
