#include "app/Program.hpp"

#include "app/Bot.hpp"
#include "app/StateHash.hpp"
#include "app/ScriptedInput.hpp"
#include "app/StartupChecks.hpp"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include <filesystem>
#include <fstream>

#include "engine/core/MessageText.hpp"
#include "engine/core/NumberText.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/StateDump.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/AudioDevice.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/KeyboardScene.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/screens/MenuScene.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/TestKeys.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeDump.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"
#include "game/services/LeaderboardTable.hpp"

// The build's registration with the advertising service, unless the
// deployment sets its own.
#ifndef MAZE_ADS_GAME_ID
#define MAZE_ADS_GAME_ID "maze-escape-local"
#endif

namespace app {
namespace {

// Set before main runs: start-up is measured from here (bench/startup).
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// KEY=VALUE: a whole number is stored as an integer, a number with a point
// as a float, anything else as text.
// False when the store refused or failed it (and said why).
bool StoreSetting(engine::SettingsStore& store, const std::string& assignment) {
  auto eq = assignment.find('=');
  std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  char* end = nullptr;
  long long i = std::strtoll(value.c_str(), &end, 10);
  if (!value.empty() && *end == '\0' && i >= INT32_MIN && i <= INT32_MAX) {
    return store.SetInt(key, static_cast<int32_t>(i));
  }
  double f = std::strtod(value.c_str(), &end);
  if (!value.empty() && *end == '\0') {
    return store.SetFloat(key, static_cast<float>(f));
  }
  return store.SetString(key, value);
}

void PrintSetting(engine::SettingsStore& store, const std::string& key) {
  using Kind = engine::SettingsStore::ValueKind;
  switch (store.KindOf(key)) {
    case Kind::None: std::cout << key << " is not set\n"; break;
    case Kind::Int: std::cout << key << "=" << store.GetInt(key) << "\n"; break;
    // Every digit the game reads back, no more (a stream's six would round).
    case Kind::Float: std::cout << key << "=" << engine::ShortestText(store.GetFloat(key)) << "\n"; break;
    case Kind::Text: std::cout << key << "=" << store.GetString(key) << "\n"; break;
  }
}

// The level files: MAZE_LEVELS_DIR, else the first levels/ folder found
// going up from the program's folder (build/ and build/tests/ sit in the
// repository), else levels/ in the current folder.
std::filesystem::path LevelsDir() {
  if (const char* env = std::getenv("MAZE_LEVELS_DIR"); env && *env) return env;
  std::error_code ec;
#ifdef __EMSCRIPTEN__
  // The browser build carries its levels in its preloaded files.
  if (std::filesystem::is_directory("/levels", ec)) return "/levels";
  ec = std::make_error_code(std::errc::not_supported);
  std::filesystem::path exe;
#else
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "levels")) return dir / "levels";
    }
  }
  return "levels";
}

// The advertising service's mode, and the game's identifier with it: the
// flag, else the stored setting, else the build's own.
void ConfigureAdvertising(const Options& options) {
  AdvertisingService::Config ads;
  ads.mode = options.ads == "off"    ? AdvertisingService::Mode::Off
             : options.ads == "test" ? AdvertisingService::Mode::Test
                                     : AdvertisingService::Mode::On;
  AdvertisingService::Configure(ads);
  std::string id = options.adsGameId;
  if (id.empty()) id = engine::Settings::GetString(AdNetworkManager::kGameIdKey);
  if (id.empty()) id = MAZE_ADS_GAME_ID;
  AdNetworkManager::deploymentGameId = id;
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

// Everything a run holds, in the order it is built (and so torn down in the
// reverse order: the audio and the window before the world, the world before
// the stores).
struct Session::State {
  explicit State(const Options& o) : options(o) {}
  ~State() {
    // The world goes before the services it may still call.
    audio.reset();
    platform.reset();
    world.reset();
    if (scores) GamesService::Install(nullptr);
    if (store) engine::Settings::Install(nullptr);
  }

  std::optional<int> Start();
  bool Frame();
  int Finish();
  bool StartDrawing();

  Options options;
  std::unique_ptr<engine::SettingsStore> store;
  std::unique_ptr<ScoresStore> scores;
  InputRecording recording;
  std::unique_ptr<InputPlayback> playback;
  std::unique_ptr<engine::World> world;
  engine::PlatformOptions po;
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::AudioDevice> audio;
  std::unique_ptr<Bot> bot;
  bool offscreenShot = false;
  bool dumped = true;
  bool shot = true;
  int64_t frames = -1;
  int64_t shotFrame = -1;
  int64_t frame = 0;
  int exitCode = 0;
};

std::optional<int> Session::State::Start() {
  engine::Log::SetOutputLevel(options.logLevel);

  // What a run is asked to write must be writable before it starts.
  for (const auto& [flag, path] : {std::pair{"--screenshot", &options.screenshot}, {"--dump-maze", &options.dumpMaze},
                                   {"--dump-state", &options.dumpState}}) {
    std::string why;
    if (!path->empty() && !OutputWritable(*path, why)) {
      std::fprintf(stderr, "maze-escape: %s %s: %s\n", flag, engine::PathExcerpt(*path).c_str(), why.c_str());
      return 2;
    }
  }
  // A game with no window to show it would run unseen and never end. A
  // screenshot needs none: it is drawn offscreen.
  bool windowUsable = false;
  const bool printsAndEnds = !options.getSettings.empty() || options.scores || !options.reportScores.empty();
  if (!options.headless && !printsAndEnds) {
    std::string why;
    windowUsable = WindowCanOpen(why);
    if (!windowUsable && options.screenshot.empty()) {
      std::fprintf(stderr,
                   "maze-escape: no window could be opened: %s; to play without one, add --headless "
                   "(for instance: maze-escape --headless --bot --frames 3600)\n",
                   why.c_str());
      return 2;
    }
  }

  std::string dataDir = options.dataDir.empty() ? engine::SettingsStore::DefaultDataDir() : options.dataDir;
  // The stored settings steer the game (the enemy's locker searches follow
  // the catches of earlier runs), so a run whose hash is to be compared
  // starts from none unless it is given a folder of its own.
  const bool fresh = options.stateHash && options.dataDir.empty();
  if (fresh) dataDir.clear();
  if (dataDir.empty() && !fresh) std::fprintf(stderr, "maze-escape: no home folder found; settings will not be kept\n");
  store = std::make_unique<engine::SettingsStore>(dataDir);
  engine::Settings::Install(store.get());

  for (const std::string& s : options.setSettings) {
    if (!store->IsPersistent()) {
      std::string why = store->NotKeptReason();
      if (why.rfind("settings: ", 0) == 0) why = why.substr(10);
      std::fprintf(stderr, "maze-escape: --set-setting %s: not stored: %s\n", engine::Excerpt(s, 60).c_str(),
                   why.empty() ? "there is no data folder" : why.c_str());
      return 1;
    }
    if (!StoreSetting(*store, s)) {
      std::fprintf(stderr, "maze-escape: --set-setting %s: not stored (the store said why above)\n",
                   engine::Excerpt(s, 60).c_str());
      return 1;
    }
  }
  if (!options.getSettings.empty()) {
    for (const std::string& k : options.getSettings) PrintSetting(*store, k);
    return 0;
  }

  SetRunDifficulty(options.difficulty.empty() ? std::nullopt : ParseDifficulty(options.difficulty));
  // Escape times are kept per difficulty: the board of the one in play.
  const char* board = LeaderboardIds::ForDifficulty(CurrentDifficulty());
  scores = std::make_unique<ScoresStore>(dataDir);
  GamesService::Install(scores.get());
  if (!options.reportScores.empty()) {
    // Saying "reported" of a time that lives only in memory would be a lie.
    if (!scores->IsPersistent()) {
      std::fprintf(stderr, "maze-escape: --report-score: not kept: the scores file cannot be %s (the reason is above)\n",
                   scores->IsReadOnly() ? "written" : "used");
      return 1;
    }
    if (board == nullptr) {
      std::fprintf(stderr, "maze-escape: --report-score: practice keeps no escape times\n");
      return 1;
    }
    for (int64_t ms : options.reportScores) {
      bool kept = false;
      GamesService::ReportScore(ms, board, [&](bool ok) { kept = ok; });
      if (!kept) return 1;
      std::cout << "reported " << ms << std::endl;  // flushed: the score is on disk
    }
    return 0;
  }
  if (options.scores) {
    if (board == nullptr) {
      std::cout << "Practice keeps no escape times.\n";
      return 0;
    }
    std::cout << LeaderboardTable::Read(*scores, board, GamesService::LocalUserName()).ToText();
    return 0;
  }

  // Every level file is read, and refused when malformed, before anything
  // is built.
  LevelData generated, laidOut;
  DifficultyLevels difficulties;
  try {
    const std::filesystem::path dir = LevelsDir();
    auto builtIn = [&dir](const char* name) {
      const std::string file = (dir / name).string();
      if (!std::filesystem::exists(file)) {
        throw LevelFileError(file, "", "not found; the built-in levels are looked for in $MAZE_LEVELS_DIR, else in "
                                       "the first levels/ folder beside or above the program, else in ./levels");
      }
      return ReadLevelFile(file);
    };
    generated = builtIn("generated.json");
    laidOut = builtIn("cellar.json");
    const std::string difficultyFile = (dir / "difficulty.json").string();
    if (!std::filesystem::exists(difficultyFile)) {
      throw LevelFileError(difficultyFile, "", "not found; it is looked for beside the built-in levels");
    }
    difficulties = DifficultyLevels::Read(difficultyFile);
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
  {
    std::string error;
    if (!options.inputFile.empty() && !LoadInputFile(options.inputFile, script, error)) {
      std::fprintf(stderr, "maze-escape: %s\n", error.c_str());
      return 2;
    }
    if (!options.recordFile.empty() && !recording.Open(options.recordFile)) {
      std::fprintf(stderr, "maze-escape: %s: cannot be written\n", engine::PathExcerpt(options.recordFile).c_str());
      return 2;
    }
  }
  playback = std::make_unique<InputPlayback>(std::move(script));
  RegisterLevelScenes(generated, laidOut, difficulties);
  RegisterKeyboardScene();
  RegisterMenuScene(generated);
  ConfigureAdvertising(options);
  GameManager::mazeSeedOverride = options.mazeSeed;
  TestKeys::enabled = options.testKeys;
  TestKeys::Reset();

  if (options.seed) engine::Random::Shared().Seed(*options.seed);

  // Headless runs use a fixed frame time so that a run can be repeated.
  double frameTime = options.frameTime.value_or(1.0 / 60.0);
  world = std::make_unique<engine::World>(engine::WorldOptions{frameTime});
  auto& scenes = world->GetSystem<engine::SceneManager>();

  // A window unless headless. A screenshot draws even then, offscreen; a
  // headless run has no use for the frames before it, so the drawing starts
  // one frame ahead of the picture.
  offscreenShot = !options.screenshot.empty() && (options.headless || !windowUsable);
  po.headless = options.headless || offscreenShot;
  if (!options.recordFile.empty()) po.eventObserver = [this](const engine::WindowEvent& e) { recording.Write(e); };
  platform = std::make_unique<engine::Platform>(po);
  // The display answered, but no window with a GL context came of it (the
  // platform's log line above says why): the same as no display.
  if (!po.headless && platform->IsHeadless()) {
    std::fprintf(stderr, "maze-escape: no window could be opened; to play without one, add --headless\n");
    return 2;
  }
  if (platform->CanDraw()) world->GetSystem<engine::RenderSystem>().debugDraw = options.debugDraw;
  audio = std::make_unique<engine::AudioDevice>(options.mute || options.headless);
  // In a window the frame time is measured, unless the command line fixes
  // it, or the run is recorded or hashed: a measured time differs from run
  // to run, so such a run steps by the fixed time (the display paces it)
  // and replays exactly.
  const bool repeatable = !options.recordFile.empty() || options.stateHash;
  if (!options.frameTime && !platform->IsHeadless() && options.screenshot.empty() && !repeatable) {
    world->SetFixedFrameTime(0);
  }

  // A player in a window starts at the menu; runs with no one at it (headless,
  // offscreen pictures, the bot) start in the level.
  int first = options.scene.value_or(!po.headless && !options.bot ? kMainMenuIndex : kGeneratedLevelIndex);
  if (engine::SceneManager::IsRegistered(first)) {
    scenes.LoadSceneNow(first);
  } else if (options.scene) {
    std::fprintf(stderr, "maze-escape: there is no scene with build index %d\n%s", first, Usage());
    return 2;
  }

  if (options.bot) {
    bot = MakeBot(options.botSkill, static_cast<uint32_t>(options.seed.value_or(1)));
  }

  dumped = options.dumpMaze.empty();
  frames = options.frames.value_or(-1);
  shotFrame = options.atFrame.value_or(frames);
  shot = options.screenshot.empty();
  return std::nullopt;
}

bool Session::State::StartDrawing() {
  engine::PlatformOptions draw = po;
  draw.headless = false;
  draw.offscreen = true;
  platform.reset();
  platform = std::make_unique<engine::Platform>(draw);
  if (!platform->CanDraw()) {
    std::fprintf(stderr, "maze-escape: cannot draw, so no screenshot can be taken\n");
    return false;
  }
  world->GetSystem<engine::RenderSystem>().debugDraw = options.debugDraw;
  return true;
}

bool Session::State::Frame() {
  const int64_t i = ++frame;
  if (frames >= 0 && i > frames) return false;
  if (offscreenShot && !shot && i == std::max<int64_t>(1, shotFrame - 1) && !StartDrawing()) {
    exitCode = 1;
    return false;
  }
  playback->DeliverDue(*platform, *world);
  // The bot's finger goes through the platform like the window's events,
  // so a recording of its run replays without it.
  if (bot) bot->Act(*platform, *world);
  if (!platform->PumpEvents(*world)) return false;
  world->Step();
  audio->Sync(*world);
  // The enemy walks on the navigation mesh: a level without one is not
  // played on.
  if (Maze::instance && !Maze::instance->navigationError.empty()) {
    std::fprintf(stderr, "maze-escape: the level cannot be played: its navigation mesh could not be built (%s)\n",
                 Maze::instance->navigationError.c_str());
    exitCode = 2;
    return false;
  }
  if (!dumped && Maze::instance && Maze::instance->isComplete) {
    int32_t seed = GameManager::instance ? GameManager::instance->randomSeed : 0;
    if (!WriteFile(options.dumpMaze, DumpMaze(*Maze::instance, seed))) {
      std::fprintf(stderr, "maze-escape: %s: cannot be written\n", engine::PathExcerpt(options.dumpMaze).c_str());
      exitCode = 1;
      return false;
    }
    dumped = true;
  }
  if (!shot && (i == shotFrame || (shotFrame < 0 && world->QuitRequested()))) {
    if (!world->GetSystem<engine::RenderSystem>().SaveScreenshot(options.screenshot)) {
      std::fprintf(stderr, "maze-escape: %s: the screenshot cannot be written\n", engine::PathExcerpt(options.screenshot).c_str());
      exitCode = 1;
      return false;
    }
    shot = true;
  }
  platform->Present();
  if (i == 1) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
    engine::Log::Debug(std::string(platform->IsHeadless() ? "first frame done " : "first frame shown ") +
                       std::to_string(static_cast<int>(ms)) + " ms after start");
  }
  return !world->QuitRequested();
}

int Session::State::Finish() {
  if (exitCode != 0) return exitCode;
  if (bot) engine::Log::Info(bot->Summary(*world));
  if (options.stateHash) std::cout << "state-hash: " << StateHashHex(*world) << std::endl;
  if (playback && !playback->Finished()) {
    engine::Log::Warning(options.inputFile + ": the run ended before the events from frame " +
                         std::to_string(playback->NextFrame()) + " on were played");
  }
  if (!dumped) std::fprintf(stderr, "maze-escape: the maze was not complete when the run ended; %s not written\n", engine::PathExcerpt(options.dumpMaze).c_str());
  if (!shot) std::fprintf(stderr, "maze-escape: the run ended before the screenshot's frame\n");
  if (!options.dumpState.empty() && !WriteFile(options.dumpState, engine::DumpWorldState(*world))) {
    std::fprintf(stderr, "maze-escape: %s: cannot be written\n", engine::PathExcerpt(options.dumpState).c_str());
    return 1;
  }
  const bool recorded = recording.Close();
  if (!recorded) std::fprintf(stderr, "maze-escape: %s: the recording could not be written\n", engine::PathExcerpt(options.recordFile).c_str());
  return dumped && shot && recorded ? 0 : 1;
}

Session::Session(const Options& options) : state_(std::make_unique<State>(options)) {}
Session::~Session() = default;
std::optional<int> Session::Start() { return state_->Start(); }
bool Session::Frame() { return state_->Frame(); }
int Session::Finish() { return state_->Finish(); }

int Run(const Options& options) {
  Session session(options);
  if (auto early = session.Start()) return *early;
  while (session.Frame()) {
  }
  return session.Finish();
}

}  // namespace app
