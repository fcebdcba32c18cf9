// Frames of the main menu drawn at 1280 x 720 through the offscreen GL
// context, once its backdrop maze has grown: the camera circling over the
// whole 20 x 20 maze, the lantern wandering, the interface over it.
// Argument 0: the menu as it is built (edge smoothing on); 1: the settings'
// light picture (no finishing pass); 2: the light picture without the
// interface (the maze alone).
//
// For figures that compare, run them interleaved:
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "bench/OffscreenWindow.hpp"
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/level/LevelFile.hpp"
#include "game/maze/Maze.hpp"
#include "game/screens/MenuScene.hpp"

namespace {

struct Menu {
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::World> world;
  bool antialiasing = true;

  bool Build() {
    platform = OpenOffscreenWindow();
    if (!platform) return false;
    world = std::make_unique<engine::World>(engine::WorldOptions{1.0 / 60});
    const auto levels = std::filesystem::path(__FILE__).parent_path().parent_path() / "levels";
    RegisterMenuScene(ReadLevelFile((levels / "generated.json").string()));
    engine::Random::Shared().Seed(3);
    world->GetSystem<engine::SceneManager>().LoadSceneNow(0);
    // The backdrop grows a few steps a frame; then only the camera and the
    // lantern move.
    for (int i = 0; i < 2000; ++i) Frame();
    antialiasing = world->GetSystem<engine::RenderSystem>().settings.antialiasing;
    return true;
  }

  void Frame() {
    platform->PumpEvents(*world);
    world->Step();
    glFinish();  // count the drawing, not only its submission
  }
};

Menu& TheMenu() {
  static Menu menu;
  static bool built = menu.Build();
  (void)built;
  return menu;
}

void BM_MainMenu(benchmark::State& state) {
  Menu& m = TheMenu();
  if (!m.world) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  auto& render = m.world->GetSystem<engine::RenderSystem>();
  render.settings.antialiasing = m.antialiasing && state.range(0) == 0;
  engine::Canvas* canvas = m.world->FindObjectOfType<engine::Canvas>();
  if (canvas) canvas->sceneObject().SetActive(state.range(0) < 2);
  for (int i = 0; i < 3; ++i) m.Frame();
  for (auto _ : state) m.Frame();
  const engine::RenderStats& stats = render.LastStats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = stats.renderersDrawn;
  state.counters["draw_calls"] = stats.drawCalls;
  render.settings.antialiasing = m.antialiasing;
  if (canvas) canvas->sceneObject().SetActive(true);
}

BENCHMARK(BM_MainMenu)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheMenu().world.reset();
  engine::SceneManager::ClearRegistry();
  TheMenu().platform.reset();
  return 0;
}
