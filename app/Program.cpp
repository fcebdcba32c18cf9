#include "app/Program.hpp"

#include "app/AutoplayBot.hpp"
#include "app/ScriptedInput.hpp"

#include <cstdio>
#include <iostream>
#include <memory>

#include <filesystem>
#include <fstream>

#include "engine/core/Random.hpp"
#include "engine/core/StateDump.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/AudioDevice.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "game/content/LevelFile.hpp"
#include "game/content/KeyboardScene.hpp"
#include "game/content/LevelScenes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeDump.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"
#include "game/services/LeaderboardTable.hpp"

namespace app {
namespace {

// KEY=VALUE: a whole number is stored as an integer, a number with a point
// as a float, anything else as text.
void StoreSetting(engine::SettingsStore& store, const std::string& assignment) {
  auto eq = assignment.find('=');
  std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  char* end = nullptr;
  long long i = std::strtoll(value.c_str(), &end, 10);
  if (!value.empty() && *end == '\0' && i >= INT32_MIN && i <= INT32_MAX) {
    store.SetInt(key, static_cast<int32_t>(i));
    return;
  }
  double f = std::strtod(value.c_str(), &end);
  if (!value.empty() && *end == '\0') {
    store.SetFloat(key, static_cast<float>(f));
    return;
  }
  store.SetString(key, value);
}

void PrintSetting(engine::SettingsStore& store, const std::string& key) {
  using Kind = engine::SettingsStore::ValueKind;
  switch (store.KindOf(key)) {
    case Kind::None: std::cout << key << " is not set\n"; break;
    case Kind::Int: std::cout << key << "=" << store.GetInt(key) << "\n"; break;
    case Kind::Float: std::cout << key << "=" << store.GetFloat(key) << "\n"; break;
    case Kind::Text: std::cout << key << "=" << store.GetString(key) << "\n"; break;
  }
}

// The level files: MAZE_LEVELS_DIR, else the first levels/ folder found
// going up from the program's folder (build/ and build/tests/ sit in the
// repository), else levels/ in the current folder.
std::filesystem::path LevelsDir() {
  if (const char* env = std::getenv("MAZE_LEVELS_DIR"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "levels")) return dir / "levels";
    }
  }
  return "levels";
}

bool WriteFile(const std::string& path, const std::string& text) {
  // Written beside and renamed, so a reader never sees half a file.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int Run(const Options& options) {
  engine::Log::SetOutputLevel(options.logLevel);

  std::string dataDir = options.dataDir.empty() ? engine::SettingsStore::DefaultDataDir() : options.dataDir;
  if (dataDir.empty()) std::fprintf(stderr, "maze-escape: no home folder found; settings will not be kept\n");
  engine::SettingsStore store(dataDir);
  engine::Settings::Install(&store);
  struct Uninstall {
    ~Uninstall() { engine::Settings::Install(nullptr); }
  } uninstall;

  for (const std::string& s : options.setSettings) StoreSetting(store, s);
  if (!options.getSettings.empty()) {
    for (const std::string& k : options.getSettings) PrintSetting(store, k);
    return 0;
  }

  ScoresStore scores(dataDir);
  GamesService::Install(&scores);
  struct UninstallScores {
    ~UninstallScores() { GamesService::Install(nullptr); }
  } uninstallScores;
  if (!options.reportScores.empty()) {
    for (int64_t ms : options.reportScores) {
      bool kept = false;
      GamesService::ReportScore(ms, LeaderboardIds::leaderboard_leaderboard, [&](bool ok) { kept = ok; });
      if (!kept) return 1;
      std::cout << "reported " << ms << std::endl;  // flushed: the score is on disk
    }
    return 0;
  }
  if (options.scores) {
    std::cout << LeaderboardTable::Read(scores, LeaderboardIds::leaderboard_leaderboard,
                                        GamesService::LocalUserName())
                     .ToText();
    return 0;
  }

  // Every level file is read, and refused when malformed, before anything
  // is built.
  LevelData generated, laidOut;
  try {
    std::filesystem::path dir = LevelsDir();
    generated = ReadLevelFile((dir / "generated.json").string());
    laidOut = ReadLevelFile((dir / "cellar.json").string());
    if (!options.levelFile.empty()) {
      LevelData custom = ReadLevelFile(options.levelFile);
      (custom.layout ? laidOut : generated) = std::move(custom);
    }
  } catch (const LevelFileError& e) {
    std::fprintf(stderr, "maze-escape: %s\n", e.what());
    return 2;
  }
  // So is the input file, and the recording must have somewhere to go.
  std::vector<engine::WindowEvent> script;
  InputRecording recording;
  {
    std::string error;
    if (!options.inputFile.empty() && !LoadInputFile(options.inputFile, script, error)) {
      std::fprintf(stderr, "maze-escape: %s\n", error.c_str());
      return 2;
    }
    if (!options.recordFile.empty() && !recording.Open(options.recordFile)) {
      std::fprintf(stderr, "maze-escape: %s: cannot be written\n", options.recordFile.c_str());
      return 2;
    }
  }
  InputPlayback playback(std::move(script));
  RegisterLevelScenes(generated, laidOut);
  RegisterKeyboardScene();
  GameManager::mazeSeedOverride = options.mazeSeed;

  if (options.seed) engine::Random::Shared().Seed(*options.seed);

  // Headless runs use a fixed frame time so that a run can be repeated.
  double frameTime = options.frameTime.value_or(1.0 / 60.0);
  engine::World world(engine::WorldOptions{frameTime});
  auto& scenes = world.GetSystem<engine::SceneManager>();

  // A window unless headless. A screenshot draws even then, offscreen; a
  // headless run has no use for the frames before it, so the drawing starts
  // one frame ahead of the picture.
  engine::PlatformOptions po;
  const bool offscreenShot = !options.screenshot.empty() && (options.headless || !std::getenv("DISPLAY"));
  po.headless = options.headless || offscreenShot;
  if (!options.recordFile.empty()) po.eventObserver = [&recording](const engine::WindowEvent& e) { recording.Write(e); };
  std::unique_ptr<engine::Platform> platform = std::make_unique<engine::Platform>(po);
  auto startDrawing = [&]() -> bool {
    engine::PlatformOptions draw = po;
    draw.headless = false;
    draw.offscreen = true;
    platform.reset();
    platform = std::make_unique<engine::Platform>(draw);
    if (!platform->CanDraw()) {
      std::fprintf(stderr, "maze-escape: cannot draw, so no screenshot can be taken\n");
      return false;
    }
    world.GetSystem<engine::RenderSystem>().debugDraw = options.debugDraw;
    return true;
  };
  if (platform->CanDraw()) world.GetSystem<engine::RenderSystem>().debugDraw = options.debugDraw;
  engine::AudioDevice audio(options.mute || options.headless);
  // In a window the frame time is measured, unless the command line fixes it.
  if (!options.frameTime && !platform->IsHeadless() && options.screenshot.empty()) world.SetFixedFrameTime(0);

  int first = options.scene.value_or(engine::SceneManager::IsRegistered(0) ? 0 : 1);
  if (engine::SceneManager::IsRegistered(first)) {
    scenes.LoadSceneNow(first);
  } else if (options.scene) {
    std::fprintf(stderr, "maze-escape: there is no scene with build index %d\n%s", first, Usage());
    return 2;
  }

  AutoplayBot* bot = nullptr;
  if (options.bot) {
    bot = &world.GetSystem<AutoplayBot>();
    bot->Seed(static_cast<uint32_t>(options.seed.value_or(1)));
  }

  bool dumped = options.dumpMaze.empty();
  int64_t frames = options.frames.value_or(-1);
  int64_t shotFrame = options.atFrame.value_or(frames);
  bool shot = options.screenshot.empty();
  for (int64_t i = 1; frames < 0 || i <= frames; ++i) {
    if (offscreenShot && !shot && i == std::max<int64_t>(1, shotFrame - 1) && !startDrawing()) return 1;
    playback.DeliverDue(*platform, world);
    if (!platform->PumpEvents(world)) break;
    world.Step();
    audio.Sync(world);
    // The enemy walks on the navigation mesh: a level without one is not
    // played on.
    if (Maze::instance && !Maze::instance->navigationError.empty()) {
      std::fprintf(stderr, "maze-escape: the level cannot be played: its navigation mesh could not be built (%s)\n",
                   Maze::instance->navigationError.c_str());
      return 2;
    }
    if (!dumped && Maze::instance && Maze::instance->isComplete) {
      int32_t seed = GameManager::instance ? GameManager::instance->randomSeed : 0;
      if (!WriteFile(options.dumpMaze, DumpMaze(*Maze::instance, seed))) {
        std::fprintf(stderr, "maze-escape: %s: cannot be written\n", options.dumpMaze.c_str());
        return 1;
      }
      dumped = true;
    }
    if (!shot && (i == shotFrame || (shotFrame < 0 && world.QuitRequested()))) {
      if (!world.GetSystem<engine::RenderSystem>().SaveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "maze-escape: %s: the screenshot cannot be written\n", options.screenshot.c_str());
        return 1;
      }
      shot = true;
    }
    platform->Present();
    if (world.QuitRequested()) break;
  }
  if (bot) engine::Log::Info("bot: reached " + std::to_string(bot->TargetsReached()) + " cells");
  if (!dumped) std::fprintf(stderr, "maze-escape: the maze was not complete when the run ended; %s not written\n", options.dumpMaze.c_str());
  if (!shot) std::fprintf(stderr, "maze-escape: the run ended before the screenshot's frame\n");
  if (!options.dumpState.empty() && !WriteFile(options.dumpState, engine::DumpWorldState(world))) {
    std::fprintf(stderr, "maze-escape: %s: cannot be written\n", options.dumpState.c_str());
    return 1;
  }
  const bool recorded = recording.Close();
  if (!recorded) std::fprintf(stderr, "maze-escape: %s: the recording could not be written\n", options.recordFile.c_str());
  return dumped && shot && recorded ? 0 : 1;
}

}  // namespace app
