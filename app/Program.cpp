#include "app/Program.hpp"

#include "app/Bot.hpp"
#include "app/LevelRun.hpp"
#include "app/OnlineScores.hpp"
#include "app/StateHash.hpp"
#include "app/ScriptedInput.hpp"
#include "app/StartupChecks.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/MessageText.hpp"
#include "engine/core/NumberText.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/WholeFile.hpp"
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
#include "game/enemy/RipperAI.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/services/AppVersion.hpp"
#include "game/services/DailyMaze.hpp"
#include "game/services/OnlineBoards.hpp"
#include "game/services/ScoresOutbox.hpp"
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

// The difficulty a run is played at: the flag's, else the stored one.
std::string StoredDifficulty(const Options& o) {
  if (auto d = ParseDifficulty(o.difficulty)) return DifficultyName(*d);
  return OnlineBoards::Difficulty();
}

// The board a level run goes on.
std::string BoardOfRun(const RunHeader& h) {
  if (h.scene == kLaidOutLevelIndex) return OnlineBoards::HouseBoard(h.difficulty);
  if (!h.daily.empty()) return OnlineBoards::DailyBoard(h.daily, h.difficulty);
  return OnlineBoards::MazeBoard(h.mazeSeed.value_or(0), h.difficulty);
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
    GamesService::SetReportObserver(nullptr);
    OnlineBoards::SetWatcher(nullptr);
    OnlineBoards::Shutdown();
    if (sender) sender->Stop();
    if (scores) GamesService::Install(nullptr);
    if (store) engine::Settings::Install(nullptr);
  }

  std::optional<int> Start();
  bool Frame();
  int Finish();
  bool StartDrawing();
  void LevelBuilt(int buildIndex);
  void AfterStep();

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
  // Online: every level run's recording, the escapes waiting to be sent
  // and the sender.
  std::string leaderboardUrl;
  LevelRunRecorder levelRun;
  std::optional<int64_t> reportedScore;
  bool escapeHandled = false;
  std::unique_ptr<OutboxSender> sender;
  // The browser's reads of the online boards (natively a thread reads them).
  std::unique_ptr<BoardReader> boardReader;
  // --verify-run and --watch: the level's start as the recording says.
  std::optional<RunHeader> replayHeader;
  bool verifying = false;
  bool watching = false;
  std::string watchFile;
  int watchedAfterEscape = 0;
  bool recordedFromLevel = false;
  bool offscreenShot = false;
  bool dumped = true;
  bool shot = true;
  int64_t frames = -1;
  int64_t shotFrame = -1;
  int64_t frame = 0;
  int exitCode = 0;
  // When each of the last frames was shown in a window (bench/window_fps).
  std::deque<std::chrono::steady_clock::time_point> shown;
};

std::optional<int> Session::State::Start() {
  engine::Log::SetOutputLevel(options.logLevel);
  // A verifying replay has no one to show it to.
  if (!options.verifyRun.empty()) options.headless = true;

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
  // A replay to verify or watch starts as the recorded run did, from its
  // own header, never from this machine's settings.
  verifying = !options.verifyRun.empty();
  watching = !options.watch.empty();
  const bool fresh = (options.stateHash && options.dataDir.empty()) || verifying || watching;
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
  leaderboardUrl = options.leaderboardUrl.empty() ? engine::Settings::GetString("leaderboard-url")
                                                  : options.leaderboardUrl;
  if (!leaderboardUrl.empty()) {
    ServerUrl parsed;
    std::string why;
    if (!ServerUrl::Parse(leaderboardUrl, parsed, why)) {
      std::fprintf(stderr, "maze-escape: leaderboard-url: %s\n", why.c_str());
      return 2;
    }
  }
  if (options.scores && options.online) {
    if (leaderboardUrl.empty()) {
      std::fprintf(stderr, "maze-escape: --scores --online: no scores server (set leaderboard-url or give --leaderboard-url)\n");
      return 2;
    }
    const std::string board = options.daily      ? OnlineBoards::DailyBoard(daily::Today(), StoredDifficulty(options))
                              : options.mazeSeed ? OnlineBoards::MazeBoard(*options.mazeSeed, StoredDifficulty(options))
                                                 : OnlineBoards::HouseBoard(StoredDifficulty(options));
    std::string why;
    std::optional<OnlineBoard> online = FetchBoard(leaderboardUrl, board, GamesService::LocalUserName(), why);
    if (!online) {
      std::fprintf(stderr, "maze-escape: %s: %s\n", leaderboardUrl.c_str(), why.c_str());
      return 1;
    }
    std::cout << online->source << "\n" << online->table.ToText();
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
  if (verifying || watching) {
    std::string file = options.verifyRun, error, text;
    if (watching) {
      if (!FetchRun(options.watch, text, error)) {
        std::fprintf(stderr, "maze-escape: --watch %s\n", error.c_str());
        return 1;
      }
      // Read like any input file, from a file of our own.
      watchFile = (std::filesystem::temp_directory_path() / ("maze-watch-" + std::to_string(::getpid()) + ".txt")).string();
      if (!WriteFile(watchFile, text)) {
        std::fprintf(stderr, "maze-escape: --watch: %s cannot be written\n", watchFile.c_str());
        return 1;
      }
      file = watchFile;
    }
    if (!LoadInputFile(file, script, error)) {
      std::fprintf(stderr, "maze-escape: %s\n", error.c_str());
      return 2;
    }
    if (!watching) engine::ReadWholeFile(file, 256u << 20, text);
    RunHeader header;
    if (!ParseRunHeader(text, header, error)) {
      std::fprintf(stderr, "maze-escape: %s:%s\n", file.c_str(), error.substr(4).c_str());
      return 2;
    }
    if (!options.scene && header.scene < 0) {
      std::fprintf(stderr, "maze-escape: %s: says no level ('# run scene'); give --scene\n", file.c_str());
      return 2;
    }
    replayHeader = header;
    if (!watchFile.empty()) std::filesystem::remove(watchFile);
    // The recording counts frames from the level's build; the replay's
    // world starts its clock where the recorded one stood.
    if (header.clock) {
      for (engine::WindowEvent& e : script) e.frame += header.clock->frameCount;
    }
  }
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
  int64_t lastEventFrame = script.empty() ? 0 : script.back().frame;
  playback = std::make_unique<InputPlayback>(std::move(script));
  RegisterLevelScenes(generated, laidOut, difficulties);
  if (replayHeader) {
    // The stored catches and the difficulty the recorded run started with.
    engine::Settings::SetFloat(RipperAI::kCatchesKey, replayHeader->catches);
    // A verifier names the difficulty of the board claimed: over the header.
    if (options.difficulty.empty()) SetRunDifficulty(ParseDifficulty(replayHeader->difficulty));
  }
  RegisterKeyboardScene();
  RegisterMenuScene(generated);
  ConfigureAdvertising(options);
  GameManager::mazeSeedOverride = options.mazeSeed;
  GameManager::dailyMazeDate.clear();
  if (options.daily) {
    GameManager::dailyMazeDate = daily::Today();
    GameManager::mazeSeedOverride = daily::SeedOf(GameManager::dailyMazeDate);
    if (!options.scene) options.scene = kGeneratedLevelIndex;
  }
  if (replayHeader && !options.mazeSeed) GameManager::mazeSeedOverride = replayHeader->mazeSeed;
  TestKeys::enabled = options.testKeys;
  TestKeys::Reset();

  if (options.seed) engine::Random::Shared().Seed(*options.seed);
  if (replayHeader && replayHeader->randomState) engine::Random::Shared().SetState(*replayHeader->randomState);

  // Headless runs use a fixed frame time so that a run can be repeated.
  double frameTime = options.frameTime.value_or(1.0 / 60.0);
  world = std::make_unique<engine::World>(engine::WorldOptions{frameTime});
  auto& scenes = world->GetSystem<engine::SceneManager>();
  if (replayHeader && replayHeader->clock) {
    engine::Clock& c = world->clock();
    c.frameCount = replayHeader->clock->frameCount;
    c.gameTime = replayHeader->clock->gameTime;
    c.realTime = replayHeader->clock->realTime;
    c.fixedTime = replayHeader->clock->fixedTime;
    c.timeScale = replayHeader->clock->timeScale;
  }

  // A window unless headless. A screenshot draws even then, offscreen; a
  // headless run has no use for the frames before it, so the drawing starts
  // one frame ahead of the picture.
  offscreenShot = !options.screenshot.empty() && (options.headless || !windowUsable);
  po.headless = options.headless || offscreenShot || verifying;
  if (replayHeader) {
    // Pointer positions are in the recorded window's pixels.
    po.width = replayHeader->width;
    po.height = replayHeader->height;
    po.ignoreWindowInput = true;
  }
  po.eventObserver = [this](const engine::WindowEvent& e) {
    if (!options.recordFile.empty()) recording.Write(e);
    levelRun.Observe(e);
  };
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
  const bool repeatable = !options.recordFile.empty() || options.stateHash || !leaderboardUrl.empty() || watching;
  if (!options.frameTime && !platform->IsHeadless() && options.screenshot.empty() && !repeatable) {
    world->SetFixedFrameTime(0);
  }

  // A player in a window starts at the menu; runs with no one at it (headless,
  // offscreen pictures, the bot) start in the level.
  // Each level run is recorded from its build, for the online board.
  scenes.onBeforeBuild = [this](int index) { LevelBuilt(index); };
  int first = options.scene.value_or(!po.headless && !options.bot ? kMainMenuIndex : kGeneratedLevelIndex);
  if (replayHeader && !options.scene) first = replayHeader->scene;
  if (engine::SceneManager::IsRegistered(first)) {
    scenes.LoadSceneNow(first);
  } else if (options.scene) {
    std::fprintf(stderr, "maze-escape: there is no scene with build index %d\n%s", first, Usage());
    return 2;
  }

  if (options.bot) {
    bot = MakeBot(options.botSkill, static_cast<uint32_t>(options.seed.value_or(1)));
  }

  GamesService::SetReportObserver([this](int64_t score, const std::string&) {
    if (levelRun.Active()) reportedScore = score;
  });
#ifdef __EMSCRIPTEN__
  // The page posts and reads the boards through its fetch, driven by the
  // frame loop (no threads here); the server must allow the page's origin.
  // Runs cannot be watched from the page: the panel offers no button.
  if (!leaderboardUrl.empty() && !verifying && !watching && scores->IsPersistent()) {
    sender = std::make_unique<OutboxSender>(scores->Path());
  }
  if (!leaderboardUrl.empty() && !verifying && !watching) {
    boardReader = std::make_unique<BoardReader>(leaderboardUrl);
    boardReader->Install();
  }
#else
  if (!leaderboardUrl.empty() && !verifying && !watching) {
    if (scores->IsPersistent()) {
      sender = std::make_unique<OutboxSender>(scores->Path());
      sender->Start();
    } else {
      engine::Log::Warning("scores server: escape times cannot be kept for sending (no scores file); none will be sent");
    }
    const std::string url = leaderboardUrl;
    OnlineBoards::Configure([url](const std::string& board, const std::string& player) {
      std::string why;
      std::optional<OnlineBoard> online = FetchBoard(url, board, player, why);
      if (!online) engine::Log::Info("scores server: " + url + ": " + why + "; the panel shows this machine's times");
      return online;
    });
    // Watching opens the game again on the run, beside this one.
    OnlineBoards::SetWatcher([url](const std::string& runId) {
      const std::string program = "/proc/self/exe";
      const std::string address = url + "/v1/runs/" + runId;
      const char* argv[] = {"maze-escape", "--watch", address.c_str(), nullptr};
      pid_t pid = 0;
      if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        engine::Log::Warning("scores server: the run " + runId + " cannot be watched: the game could not start again");
        return;
      }
      engine::Log::Info("scores server: watching the run " + runId);
    });
  }
#endif

  dumped = options.dumpMaze.empty();
  frames = options.frames.value_or(-1);
  // A replay ends at the escape, or a minute of game after its last event.
  // (Its events are stamped on the recorded clock; the loop counts from 0.)
  if (replayHeader && !options.frames) {
    frames = lastEventFrame - (replayHeader->clock ? replayHeader->clock->frameCount : 0) + 3600;
  }
  shotFrame = options.atFrame.value_or(frames);
  shot = options.screenshot.empty();
  return std::nullopt;
}

void Session::State::LevelBuilt(int buildIndex) {
  reportedScore.reset();
  escapeHandled = false;
  if (buildIndex != kGeneratedLevelIndex && buildIndex != kLaidOutLevelIndex) {
    levelRun.End();
    return;
  }
  RunHeader h;
  h.version = kAppVersion;
  h.scene = buildIndex;
  h.randomState = engine::Random::Shared().State();
  h.catches = engine::Settings::GetFloat(RipperAI::kCatchesKey);
  h.difficulty = DifficultyName(CurrentDifficulty());
  h.testKeys = options.testKeys;
  const engine::Clock& c = world->clock();
  h.clock = RunHeader::ClockAt{c.frameCount, c.gameTime, c.realTime, c.fixedTime, c.timeScale};
  h.width = platform ? platform->WindowWidth() : po.width;
  h.height = platform ? platform->WindowHeight() : po.height;
  if (buildIndex == kGeneratedLevelIndex && GameManager::mazeSeedOverride) h.mazeSeed = GameManager::mazeSeedOverride;
  if (buildIndex == kGeneratedLevelIndex && !GameManager::dailyMazeDate.empty() && GameManager::mazeSeedOverride &&
      *GameManager::mazeSeedOverride == daily::SeedOf(GameManager::dailyMazeDate)) {
    h.daily = GameManager::dailyMazeDate;
  }
  // A recording that starts in this level can be verified as it is.
  if (!options.recordFile.empty() && world->clock().frameCount == 0 && !replayHeader) {
    recording.WriteText(FormatRunHeader(h));
    recordedFromLevel = true;
  }
  levelRun.Begin(h, world->clock().frameCount);
  OnlineBoards::SetShownBoard(BoardOfRun(h));
}

void Session::State::AfterStep() {
  if (!levelRun.Active() || escapeHandled || !GameManager::instance || !GameManager::instance->HasEscaped()) return;
  escapeHandled = true;
  if (verifying || watching || leaderboardUrl.empty() || !reportedScore || !sender) return;
  RunHeader& h = levelRun.Header();
  // A grown maze's seed is drawn at its start, after the build.
  if (h.scene == kGeneratedLevelIndex && !h.mazeSeed) h.mazeSeed = GameManager::instance->randomSeed;
  h.testKeys = options.testKeys;
  if (options.testKeys) {
    engine::Log::Info("scores server: this run has test keys; its time stays on this machine");
    return;
  }
  nlohmann::json body = {{"player", GamesService::LocalUserName()},
                         {"level", h.scene == kLaidOutLevelIndex ? "house" : (h.daily.empty() ? "maze" : "daily")},
                         {"difficulty", h.difficulty},
                         {"version", h.version},
                         {"escape_ms", *reportedScore},
                         {"input", levelRun.Text()}};
  if (h.scene == kGeneratedLevelIndex) body["seed"] = *h.mazeSeed;
  if (!h.daily.empty()) body["date"] = h.daily;
  ScoresOutbox outbox(scores->Path());
  if (outbox.Put(leaderboardUrl, body.dump(), UnixMs()) == 0) {
    engine::Log::Warning(outbox.Error());
    return;
  }
  engine::Log::Info("scores server: the escape in " + FormatEscapeTime(*reportedScore) + " waits to be sent to " +
                    leaderboardUrl);
  sender->Wake();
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
  AfterStep();
  if (verifying && escapeHandled) return false;
  // Watching ends a few seconds after the fall through the exit.
  if (watching && escapeHandled && ++watchedAfterEscape > 180) return false;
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
  if (!platform->IsHeadless()) {
    shown.push_back(std::chrono::steady_clock::now());
    if (shown.size() > 3601) shown.pop_front();
  }
  if (i == 1) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
    engine::Log::Debug(std::string(platform->IsHeadless() ? "first frame done " : "first frame shown ") +
                       std::to_string(static_cast<int>(ms)) + " ms after start");
  }
  if (sender) sender->Pump();
  if (boardReader) boardReader->Pump();
#ifndef __EMSCRIPTEN__
  // Games started to watch a run end on their own.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
#endif
  return !world->QuitRequested();
}

int Session::State::Finish() {
  if (shown.size() > 1) {
    const double seconds = std::chrono::duration<double>(shown.back() - shown.front()).count();
    engine::Log::Debug("frame rate: " + std::to_string(static_cast<double>(shown.size() - 1) / seconds) +
                       " fps over the last " + std::to_string(shown.size() - 1) + " frames");
  }
  if (exitCode != 0) return exitCode;
  if (bot) engine::Log::Info(bot->Summary(*world));
  if (options.stateHash) std::cout << "state-hash: " << StateHashHex(*world) << std::endl;
  if (verifying) {
    // An escape counts only with its score: the lock opened, the player
    // dropped through the exit.
    if (escapeHandled && reportedScore) {
      std::cout << "verify: escaped " << *reportedScore << " " << frame << std::endl;
    } else {
      std::cout << "verify: not-escaped " << frame << std::endl;
    }
  }
  if (playback && !playback->Finished()) {
    const std::string played = !options.inputFile.empty() ? options.inputFile
                               : verifying                ? options.verifyRun
                                                          : options.watch;
    engine::Log::Warning(played + ": the run ended before the events from frame " +
                         std::to_string(playback->NextFrame()) + " on were played");
  }
  if (!dumped) std::fprintf(stderr, "maze-escape: the maze was not complete when the run ended; %s not written\n", engine::PathExcerpt(options.dumpMaze).c_str());
  if (!shot) std::fprintf(stderr, "maze-escape: the run ended before the screenshot's frame\n");
  if (!options.dumpState.empty() && !WriteFile(options.dumpState, engine::DumpWorldState(*world))) {
    std::fprintf(stderr, "maze-escape: %s: cannot be written\n", engine::PathExcerpt(options.dumpState).c_str());
    return 1;
  }
  // A grown maze's seed is known only once it started growing.
  if (recordedFromLevel && levelRun.Header().scene == kGeneratedLevelIndex && !levelRun.Header().mazeSeed &&
      GameManager::instance) {
    recording.WriteText("# run maze-seed " + std::to_string(GameManager::instance->randomSeed) + "\n");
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
