// The interface's cost per frame: listing and meshing a screen of N
// elements (a third of them texts), and finding what lies under a press.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasMesh.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"

namespace {

using namespace engine;

// N elements in panels of ten, each panel under a group.
void BuildScreen(World& world, int n) {
  world.GetSystem<InputSystem>().SetScreenSize({1920, 1080});
  SceneObject& canvas = world.CreateObject("canvas");
  canvas.AddComponent<Canvas>();
  Transform* panel = nullptr;
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 0) {
      SceneObject& p = world.CreateObject("panel", &canvas.transform());
      RectTransform::Of(p).SetSizeDelta({400, 300});
      p.AddComponent<CanvasGroup>().alpha = 0.9f;
      panel = &p.transform();
    }
    SceneObject& o = world.CreateObject("e" + std::to_string(i), panel);
    RectTransform& r = RectTransform::Of(o);
    r.SetSizeDelta({120, 40});
    r.SetAnchoredPosition({static_cast<float>((i * 37) % 800 - 400), static_cast<float>((i * 53) % 500 - 250)});
    if (i % 3 == 0) {
      Text& t = o.AddComponent<Text>();
      t.text = "Candies 3/5";
      t.fontSize = 28;
    } else {
      o.AddComponent<Image>();
    }
  }
  world.Step();
}

void BM_CanvasMesh(benchmark::State& state) {
  World world(WorldOptions{1.0 / 60});
  BuildScreen(world, static_cast<int>(state.range(0)));
  UISystem& ui = world.GetSystem<UISystem>();
  std::vector<GraphicItem> items;
  CanvasMesh mesh;
  for (auto _ : state) {
    items.clear();
    mesh.Clear();
    ui.CollectGraphics(items);
    BuildCanvasMesh(items, mesh);
    benchmark::DoNotOptimize(mesh.vertices().data());
  }
  state.counters["vertices"] = static_cast<double>(mesh.vertices().size());
}
BENCHMARK(BM_CanvasMesh)->Arg(30)->Arg(100)->Arg(300);

void BM_Raycast(benchmark::State& state) {
  World world(WorldOptions{1.0 / 60});
  BuildScreen(world, static_cast<int>(state.range(0)));
  UISystem& ui = world.GetSystem<UISystem>();
  int i = 0;
  for (auto _ : state) {
    Vec2 p{static_cast<float>(500 + (i * 97) % 900), static_cast<float>(300 + (i * 61) % 500)};
    benchmark::DoNotOptimize(ui.Raycast(p).graphic);
    ++i;
  }
}
BENCHMARK(BM_Raycast)->Arg(30)->Arg(100)->Arg(300);

void BM_TextLayout(benchmark::State& state) {
  World world(WorldOptions{1.0 / 60});
  world.GetSystem<InputSystem>().SetScreenSize({1920, 1080});
  SceneObject& canvas = world.CreateObject("canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& o = world.CreateObject("label", &canvas.transform());
  RectTransform::Of(o).SetSizeDelta({600, 200});
  Text& t = o.AddComponent<Text>();
  t.text = "You found a candy. Its clock tells which place of the lock it belongs in.";
  t.fontSize = 32;
  for (auto _ : state) benchmark::DoNotOptimize(t.Layout().height);
}
BENCHMARK(BM_TextLayout);

}  // namespace

BENCHMARK_MAIN();
