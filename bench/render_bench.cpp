// Frames of a 20 x 20 maze drawn at 1280 x 720 through the offscreen GL
// context: about 2500 box renderers (floors, walls, door frames, props), a
// light on the player, seen from the player's camera and from high above
// (everything in view), with and without post-processing; and the level's
// look (edge smoothing, lens, colour split, grading in one pass) running
// and paused (grey, a pause panel of buttons over it), the paused picture
// held or drawn anew each frame; and the settings' light picture (grading
// only).
//
//   render_bench [--render_bench_screenshot=FILE]   also saves the player view
//
// For figures that compare, run them interleaved:
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "bench/OffscreenWindow.hpp"
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace {

using namespace engine;

constexpr int kCells = 20;

struct MazeScene {
  std::unique_ptr<Platform> platform;
  std::unique_ptr<World> world;
  // Points into an object that the world owns, as do the volume and pause panel below, so all
  // three are dead once the world is reset.
  Camera* camera = nullptr;
  PostProcessVolume* volume = nullptr;
  SceneObject* pausePanel = nullptr;
  int renderers = 0;

  bool Build() {
    platform = OpenOffscreenWindow();
    if (!platform) return false;
    world = std::make_unique<World>(WorldOptions{1.0 / 60});

    auto floorA = Material::Create({0.32f, 0.3f, 0.28f}, "floorA");
    auto floorB = Material::Create({0.25f, 0.27f, 0.3f}, "floorB");
    auto wall = Material::Create({0.5f, 0.47f, 0.42f}, "wall");
    auto frame = Material::Create({0.35f, 0.22f, 0.12f}, "frame");
    auto prop = Material::Create({0.4f, 0.3f, 0.2f}, "prop");
    auto box = Mesh::Primitive(PrimitiveType::Box);
    // Each box becomes its own object with its own renderer, but all share one mesh and a handful
    // of materials. The count feeds the "renderers" figure: 1200 for the cells, 80 border walls,
    // and one or three for each of the 760 inner edges.
    auto add = [&](const char* name, Vec3 pos, Vec3 scale, std::shared_ptr<Material> m) {
      auto& o = world->CreateObject(name);
      o.transform().SetPosition(pos);
      o.transform().SetLocalScale(scale);
      o.AddComponent<MeshRenderer>(box, m);
      ++renderers;
    };
    // Cells are 1 unit; cell (x, z) is centred on (x, 0, z).
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so each run draws the same maze and
    // figures stay comparable. Unsigned overflow wraps by design, and the shift drops the low
    // bits, which repeat soonest.
    auto next = [&] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    for (int x = 0; x < kCells; ++x) {
      for (int z = 0; z < kCells; ++z) {
        // The floor is 0.1 thick and centred at -0.05, so its top lies at y = 0. Integer division
        // makes a chequer of 4 x 4 cell blocks: cell (0, 3) gives 0 and floorB, cell (0, 4) gives
        // 1 and floorA.
        add("Floor", {x, -0.05f, z}, {1, 0.1f, 1}, ((x / 4 + z / 4) % 2) ? floorA : floorB);
        add("Prop", {x - 0.3f, 0.2f, z + 0.3f}, {0.2f, 0.4f, 0.2f}, prop);
        add("Prop", {x + 0.3f, 0.1f, z - 0.3f}, {0.15f, 0.2f, 0.3f}, prop);
      }
    }
    // Every edge of the grid: a wall, or a doorway with a frame of three.
    for (int i = 0; i <= kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        for (bool northSouth : {true, false}) {
          // Edge i lies half a unit before cell i. With northSouth, i = 3 and j = 5 the middle is
          // (5, 0, 2.5), between cells (5, 2) and (5, 3); i = 0 and i = 20 give the outer sides at
          // -0.5 and 19.5.
          Vec3 mid = northSouth ? Vec3{j, 0, i - 0.5f} : Vec3{i - 0.5f, 0, j};
          Vec3 along = northSouth ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
          bool border = i == 0 || i == kCells;
          // About seven inner edges in ten become walls. Border edges skip next() through the
          // short circuit, so an extra or missing call anywhere in this loop changes the rest of
          // the maze and the number of renderers.
          if (border || next() % 10 < 7) {
            Vec3 size = northSouth ? Vec3{1, 1, 0.1f} : Vec3{0.1f, 1, 1};
            add("Wall", mid + Vec3{0, 0.5f, 0}, size, wall);
          } else {
            Vec3 post = northSouth ? Vec3{0.1f, 1, 0.12f} : Vec3{0.12f, 1, 0.1f};
            // A post is 0.1 wide and centred 0.45 from the middle, so it ends exactly at the
            // edge's end, 0.5 away, and leaves an opening 0.8 wide.
            add("DoorFrame", mid + along * 0.45f + Vec3{0, 0.5f, 0}, post, frame);
            add("DoorFrame", mid - along * 0.45f + Vec3{0, 0.5f, 0}, post, frame);
            Vec3 lintel = northSouth ? Vec3{1, 0.1f, 0.12f} : Vec3{0.12f, 0.1f, 1};
            // Centred at 0.95 and 0.1 high, the lintel fills 0.9 to 1.0 and ends level with the
            // walls.
            add("DoorFrame", mid + Vec3{0, 0.95f, 0}, lintel, frame);
          }
        }
      }
    }
    auto& player = world->CreateObject("PlayerLight");
    player.transform().SetPosition({10, 1.5f, 10});
    auto& light = player.AddComponent<Light>();
    light.range = 4.5f;
    light.intensity = 1.6f;
    light.color = {1.0f, 0.9f, 0.75f};

    auto& co = world->CreateObject("Camera");
    camera = &co.AddComponent<Camera>();
    volume = &world->CreateObject("Volume").AddComponent<PostProcessVolume>();
    volume->SetEnabled(false);
    volume->profile->colorGrading.saturation = -40;
    volume->profile->lensDistortion.intensity = 30;
    volume->profile->chromaticAberration.intensity = 0.3f;
    BuildPausePanel();
    return true;
  }

  // A pause screen's worth of interface: a shade over the picture, a panel,
  // a title and four buttons with labels.
  void BuildPausePanel() {
    auto& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // The anchors are fractions of the parent's rectangle, and a zero size delta adds nothing to
    // them, so each element scales with its parent. Nested fractions multiply: a button 0.7 wide
    // in a panel 0.3 wide covers 0.21 of the shade's width.
    auto element = [&](const char* name, Transform& parent, Vec2 min, Vec2 max, Color c) -> SceneObject& {
      auto& o = world->CreateObject(name, &parent);
      auto& r = RectTransform::Of(o);
      r.SetAnchors(min, max);
      r.SetSizeDelta({0, 0});
      r.SetAnchoredPosition({0, 0});
      o.AddComponent<Image>().color = c;
      return o;
    };
    auto label = [&](const char* text, Transform& parent, int size) {
      auto& o = world->CreateObject("Label", &parent);
      auto& r = RectTransform::Of(o);
      r.SetAnchors({0, 0}, {1, 1});
      r.SetSizeDelta({0, 0});
      auto& t = o.AddComponent<Text>();
      t.text = text;
      t.fontSize = size;
      t.alignment = TextAnchor::MiddleCenter;
      t.color = Color(0.9f, 0.85f, 0.8f);
    };
    pausePanel = &element("Pause Screen", canvas.transform(), {0, 0}, {1, 1}, {0, 0, 0, 0.45f});
    auto& panel = element("Panel", pausePanel->transform(), {0.35f, 0.15f}, {0.65f, 0.85f}, {0.08f, 0.07f, 0.07f, 0.92f});
    // With alpha 0 the image shows nothing; the element only gives the label its place.
    auto& title = element("Title", panel.transform(), {0.1f, 0.8f}, {0.9f, 0.95f}, {0, 0, 0, 0});
    label("Paused", title.transform(), 72);
    const char* names[] = {"Resume", "Restart", "Main menu", "Quit"};
    for (int i = 0; i < 4; ++i) {
      // Buttons are 0.13 high with a gap of 0.04: the first spans 0.59 to 0.72 of the panel, the
      // fourth 0.08 to 0.21.
      const float top = 0.72f - 0.17f * static_cast<float>(i);
      auto& b = element("Button", panel.transform(), {0.15f, top - 0.13f}, {0.85f, top}, {0.3f, 0.1f, 0.08f, 1});
      label(names[i], b.transform(), 40);
    }
    // Starts hidden; LevelLook and PlainLook switch it from here on.
    pausePanel->SetActive(false);
  }

  // The level's picture (game/scenes/LevelLook.cpp): edges smoothed, a
  // slight bend; paused, grey with the panel over it.
  void LevelLook(bool paused, bool hold) {
    world->GetSystem<RenderSystem>().settings.antialiasing = true;
    PostProcessProfile& p = *volume->profile;
    p.colorGrading.saturation = paused ? -100 : 0;
    p.lensDistortion.intensity = 18;
    p.chromaticAberration.intensity = 0;
    // Holding applies only to a paused picture, so the hold argument changes nothing while
    // running.
    volume->holdScene = paused && hold;
    volume->SetEnabled(true);
    pausePanel->SetActive(paused);
  }

  // Undoes what LevelLook sets, because the scene is shared and benchmarks may run interleaved. It
  // leaves the volume's enabled state alone: callers must set that themselves afterwards.
  void PlainLook() {
    world->GetSystem<RenderSystem>().settings.antialiasing = false;
    PostProcessProfile& p = *volume->profile;
    p.colorGrading.saturation = -40;
    p.lensDistortion.intensity = 30;
    p.chromaticAberration.intensity = 0.3f;
    volume->holdScene = false;
    pausePanel->SetActive(false);
  }

  void PlayerView() {
    // Overview moves the fog, so the default is put back here whichever view ran before.
    world->GetSystem<RenderSystem>().settings.fogEnd = RenderSettings{}.fogEnd;
    // The game's follow camera: 4.75 above the player, 0.75 behind.
    Vec3 target{10, 0, 10};
    Vec3 eye = target + Vec3{0, 4.75f, -0.75f};
    camera->transform().SetPosition(eye);
    // Turns the forward axis, +z, onto the line to the player: (0, -4.75, 0.75), nearly straight
    // down.
    camera->transform().SetRotation(math::FromToRotation({0, 0, 1}, target - eye));
    camera->fieldOfView = 60;
  }

  void Overview() {
    // High above, the default fog would swallow everything.
    world->GetSystem<RenderSystem>().settings.fogEnd = 60;
    // Cell centres run from 0 to 19, so 9.5 is the middle of the maze on both axes.
    camera->transform().SetPosition({9.5f, 24, 9.5f});
    // Looking straight down leaves the usual up axis parallel to the view, so +z is given as up
    // instead.
    camera->transform().SetRotation(math::LookRotation({0, -1, 0}, {0, 0, 1}));
    camera->fieldOfView = 50;
  }

  // One iteration of each benchmark: events, a whole world step and the wait for the GPU, so the
  // figures cover the full frame and not the drawing alone.
  void Frame() {
    platform->PumpEvents(*world);
    world->Step();
    glFinish();  // count the drawing, not only its submission
  }
};

// Built on first use and shared by all benchmarks, so each one must set its own view and look. A
// failed build is not tried again: the world stays null, which callers check before touching
// anything else.
MazeScene& Scene() {
  static MazeScene scene;
  static bool built = scene.Build();
  (void)built;
  return scene;
}

void Measure(benchmark::State& state, MazeScene& s);

void Run(benchmark::State& state, bool overview, bool post) {
  MazeScene& s = Scene();
  if (!s.world) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  overview ? s.Overview() : s.PlayerView();
  s.PlainLook();
  // Comes after PlainLook, which sets the effects' values but not whether the volume applies them.
  s.volume->SetEnabled(post);
  Measure(state, s);
}

// Smoothed is the plain scene with edge smoothing and no volume. Paused and PausedRedrawn differ
// only in holding the scene, so the gap between their times is what holding saves.
enum class Look { Smoothed, Level, LevelLight, Paused, PausedRedrawn };

void RunLook(benchmark::State& state, Look look) {
  MazeScene& s = Scene();
  if (!s.world) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  s.PlayerView();
  if (look == Look::Smoothed) {
    s.PlainLook();
    s.volume->SetEnabled(false);
    // Must follow PlainLook, which turns smoothing off.
    s.world->GetSystem<RenderSystem>().settings.antialiasing = true;
  } else {
    // The first argument is true for the two paused looks, the second only for the one that holds
    // its picture.
    s.LevelLook(look != Look::Level && look != Look::LevelLight, look == Look::Paused);
  }
  if (look == Look::LevelLight) {
    // The settings' light picture: no smoothing pass, no lens (the grading stays).
    s.world->GetSystem<RenderSystem>().settings.antialiasing = false;
    // LevelLook sets the strength of these effects but never their enabled flags, so the flags are
    // put back after measuring; otherwise later benchmarks would run without lens and colour
    // split.
    s.volume->profile->lensDistortion.enabled = false;
    s.volume->profile->chromaticAberration.enabled = false;
  }
  Measure(state, s);
  if (look == Look::LevelLight) {
    s.volume->profile->lensDistortion.enabled = true;
    s.volume->profile->chromaticAberration.enabled = true;
  }
}

void Measure(benchmark::State& state, MazeScene& s) {
  // Three untimed frames let the new view and look settle, so the work of switching stays out of
  // the timed loop.
  for (int i = 0; i < 3; ++i) s.Frame();
  for (auto _ : state) s.Frame();
  const RenderStats& stats = s.world->GetSystem<RenderSystem>().LastStats();
  // A rate counter is divided by the elapsed time: 120 iterations in 2 seconds show as 60.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["renderers"] = s.renderers;
  state.counters["drawn"] = stats.renderersDrawn;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["held"] = stats.heldFrames;
}

void BM_MazePlayerView(benchmark::State& state) { Run(state, false, false); }
void BM_MazePlayerViewPostEffects(benchmark::State& state) { Run(state, false, true); }
void BM_MazePlayerViewSmoothed(benchmark::State& state) { RunLook(state, Look::Smoothed); }
void BM_LevelLook(benchmark::State& state) { RunLook(state, Look::Level); }
void BM_LevelLookLight(benchmark::State& state) { RunLook(state, Look::LevelLight); }
void BM_LevelLookPaused(benchmark::State& state) { RunLook(state, Look::Paused); }
void BM_LevelLookPausedRedrawn(benchmark::State& state) { RunLook(state, Look::PausedRedrawn); }
void BM_MazeOverview(benchmark::State& state) { Run(state, true, false); }
void BM_MazeOverviewPostEffects(benchmark::State& state) { Run(state, true, true); }

// Wall-clock time is used here and below because a thread waiting in glFinish may use little CPU
// time while the GPU works.
BENCHMARK(BM_MazePlayerView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MazePlayerViewPostEffects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MazePlayerViewSmoothed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelLook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelLookLight)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelLookPaused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelLookPausedRedrawn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MazeOverview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MazeOverviewPostEffects)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    const char* flag = "--render_bench_screenshot=";
    // The path is whatever follows the equals sign; if the flag is repeated, the last one wins.
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) shot = argv[i] + std::strlen(flag);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Runs after the benchmarks, so every shot sets its view and look afresh. If a filter ran no
  // benchmark, this call builds the scene.
  if (!shot.empty() && Scene().world) {
    Scene().PlayerView();
    Scene().PlainLook();
    Scene().volume->SetEnabled(false);
    Scene().Frame();
    Scene().world->GetSystem<RenderSystem>().SaveScreenshot(shot);
    // Only camera and fog change here; the plain look and disabled volume carry over from the
    // first shot.
    Scene().Overview();
    Scene().Frame();
    Scene().world->GetSystem<RenderSystem>().SaveScreenshot(shot + ".overview.png");
    Scene().PlayerView();
    Scene().LevelLook(false, true);
    Scene().Frame();
    Scene().world->GetSystem<RenderSystem>().SaveScreenshot(shot + ".level.png");
    Scene().LevelLook(true, true);
    // Two frames, so the saved picture is one that follows a frame already drawn with holding on.
    for (int i = 0; i < 2; ++i) Scene().Frame();
    Scene().world->GetSystem<RenderSystem>().SaveScreenshot(shot + ".paused.png");
  }
  benchmark::Shutdown();
  // The world goes first, while the platform that its rendering depends on still exists, and both
  // go before static destruction.
  Scene().world.reset();
  Scene().platform.reset();
  return 0;
}
