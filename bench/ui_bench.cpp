// The interface's cost per frame: listing and meshing a screen of N
// elements (a third of them texts), and finding what lies under a press;
// and the level's own canvas (the HUD with its buttons shown, and the
// pause screen over it) meshed, and meshed and drawn through the offscreen
// GL context at 1280 x 720.
#include <benchmark/benchmark.h>

#include "bench/OffscreenWindow.hpp"
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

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
#include "engine/platform/Platform.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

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

// What the renderer does before drawing: list the canvas, mesh it.
void MeshFrame(UISystem& ui, std::vector<GraphicItem>& items, CanvasMesh& mesh) {
  items.clear();
  mesh.Clear();
  ui.CollectGraphics(items);
  BuildCanvasMesh(items, mesh);
  benchmark::DoNotOptimize(mesh.vertices().data());
}

void BM_CanvasMesh(benchmark::State& state) {
  World world(WorldOptions{1.0 / 60});
  BuildScreen(world, static_cast<int>(state.range(0)));
  UISystem& ui = world.GetSystem<UISystem>();
  std::vector<GraphicItem> items;
  CanvasMesh mesh;
  for (auto _ : state) MeshFrame(ui, items, mesh);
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

// The laid-out level with its screens, in a world that has a GL context.
struct LevelCanvas {
  std::unique_ptr<Platform> platform;
  std::unique_ptr<World> world;
  std::unique_ptr<CanvasRenderer> renderer;

  bool Build() {
    platform = OpenOffscreenWindow();
    if (!platform) return false;
    world = std::make_unique<World>(WorldOptions{1.0 / 60});
    const char* level = R"({"roomSettings": [{"floor": "#101010", "wall": "#202020"}],
      "layout": {"rows": ["AAB", "ACB"],
      "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}, {"id": "C", "settings": 0}],
      "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]], "start": [0, 1]}})";
    const char* grown = R"({"components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [4, 4]}, "ItemManager": {"maxCabineCount": 5}}})";
    RegisterLevelScenes(ParseLevel(grown, "grown.json"), ParseLevel(level, "level.json"));
    world->GetSystem<SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    for (int i = 0; i < 5; ++i) world->Step();
    // Everything the HUD can show at once.
    PlayerMovement::instance->interactButton->Draw(true, 0.01f);
    PlayerMovement::instance->lookButton->Draw(true, 0.01f);
    for (int i = 0; i < 60; ++i) world->Step();
    renderer = std::make_unique<CanvasRenderer>(world->GetSystem<UISystem>());
    return true;
  }
  void Paused(bool paused) {
    if (GameManager::instance->IsPaused() != paused) GameManager::instance->PauseGame();
    for (int i = 0; i < 3; ++i) world->Step();
  }
};

LevelCanvas& Level() {
  static LevelCanvas level;
  static bool built = level.Build();
  (void)built;
  return level;
}

void BM_LevelCanvasMesh(benchmark::State& state) {
  LevelCanvas& l = Level();
  if (!l.world) return state.SkipWithError("no OpenGL context");
  l.Paused(state.range(0) != 0);
  UISystem& ui = l.world->GetSystem<UISystem>();
  std::vector<GraphicItem> items;
  CanvasMesh mesh;
  for (auto _ : state) MeshFrame(ui, items, mesh);
  state.counters["graphics"] = static_cast<double>(items.size());
  state.counters["vertices"] = static_cast<double>(mesh.vertices().size());
  state.counters["batches"] = static_cast<double>(mesh.batches().size());
}
// 0: the HUD in play; 1: paused, the pause screen over it.
BENCHMARK(BM_LevelCanvasMesh)->Arg(0)->Arg(1);

// The canvas drawn as it was before clear hit areas were left out of the
// mesh and the pause screen lost its full dim: the clear areas made barely
// visible, so they are blended again, and a dim over the whole picture
// (here over the panel rather than under it: the same pixels to blend).
struct OldWay {
  std::vector<Image*> clear;
  SceneObject* dim = nullptr;
  OldWay(World& world, bool paused) {
    std::vector<GraphicItem> items;
    world.GetSystem<UISystem>().CollectGraphics(items);
    for (const GraphicItem& i : items) {
      auto* img = dynamic_cast<Image*>(i.graphic);
      if (img && img->color.a == 0) clear.push_back(img);
    }
    for (Image* img : clear) img->color.a = 1.0f / 255;
    if (!paused) return;
    SceneObject& screen = *world.FindByName("Pause Screen");
    dim = &world.CreateObject("Old Dim", &screen.transform());
    RectTransform& r = RectTransform::Of(*dim);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    dim->AddComponent<Image>().color = Color(0, 0, 0, 0.3f);
  }
  ~OldWay() {
    for (Image* img : clear) img->color.a = 0;
    if (dim) dim->SetActive(false);
  }
};

void BM_LevelCanvasDraw(benchmark::State& state) {
  LevelCanvas& l = Level();
  if (!l.world) return state.SkipWithError("no OpenGL context");
  const bool paused = state.range(0) % 2 != 0;
  l.Paused(paused);
  std::unique_ptr<OldWay> old;
  if (state.range(0) >= 2) old = std::make_unique<OldWay>(*l.world, paused);
  for (auto _ : state) {
    l.renderer->Draw(1280, 720);
    glFinish();  // the drawing, not only its submission
  }
}
// 0: the HUD; 1: paused; 2 and 3: the same the old way.
BENCHMARK(BM_LevelCanvasDraw)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
