// Runs repeat: the same seed and input end in the same state hash, a bot
// run recorded and played back without the bot ends where it ended, and
// the bot escapes a small grown maze.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/AutoplayBot.hpp"
#include "app/Options.hpp"
#include "app/Program.hpp"
#include "app/ScriptedInput.hpp"
#include "app/StateHash.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/player/PlayerMovement.hpp"
#include "support/TempDir.hpp"

namespace {

struct RunEnd {
  std::string hash;
  bool escaped = false;
  int64_t frames = 0;
};

struct RunPlan {
  int scene = kLaidOutLevelIndex;
  int32_t seed = 7;
  int64_t frames = 600;
  bool bot = false;
  std::vector<engine::WindowEvent> events;  // played from frame 1
  std::string recordTo;                     // the run's events written here
  bool untilEscaped = false;                // stop once the level is escaped
};

// One run as the program makes it: the file's events and the bot's finger
// through the platform, then the world's step.
RunEnd Play(const RunPlan& plan) {
  app::InputRecording recording;
  engine::PlatformOptions po;
  po.headless = true;
  if (!plan.recordTo.empty()) {
    EXPECT_TRUE(recording.Open(plan.recordTo));
    po.eventObserver = [&recording](const engine::WindowEvent& e) { recording.Write(e); };
  }
  engine::Random::Shared().Seed(plan.seed);
  RunEnd run;
  {
    engine::World world(engine::WorldOptions{1.0 / 60});
    engine::Platform platform(po);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(plan.scene);
    app::InputPlayback playback(plan.events);
    app::AutoplayBot bot(static_cast<uint32_t>(plan.seed));
    for (int64_t i = 1; i <= plan.frames; ++i) {
      playback.DeliverDue(platform, world);
      if (plan.bot) bot.Act(platform, world);
      platform.PumpEvents(world);
      world.Step();
      const GameManager* gm = GameManager::instance;
      run.escaped = gm && gm->endGameScreen && gm->endGameScreen->ActiveSelf();
      if (run.escaped && plan.untilEscaped) break;
    }
    run.hash = app::StateHashHex(world);
    run.frames = world.clock().frameCount;
  }
  EXPECT_TRUE(recording.Close());
  return run;
}

class DeterminismTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
};

TEST_F(DeterminismTest, ABotRunRecordedReplaysWithoutTheBotToTheSameHash) {
  TempDir dir;
  const std::string file = dir.Path() + "/bot.txt";
  RunPlan recorded;
  recorded.frames = 900;
  recorded.bot = true;
  recorded.recordTo = file;
  const RunEnd first = Play(recorded);

  std::vector<engine::WindowEvent> events;
  std::string error;
  ASSERT_TRUE(app::LoadInputFile(file, events, error)) << error;
  ASSERT_GT(events.size(), 20u) << "the bot's finger was not recorded";

  RunPlan replay;
  replay.frames = recorded.frames;
  replay.events = events;
  EXPECT_EQ(Play(replay).hash, first.hash);
  // Two runs with the same seed and input agree; another seed does not.
  EXPECT_EQ(Play(replay).hash, first.hash);
  replay.seed = 8;
  EXPECT_NE(Play(replay).hash, first.hash);
}

TEST_F(DeterminismTest, TheSameInputOnAGrownMazeGivesTheSameHashAndAnotherSeedAnother) {
  // A few drags and a key; the maze grows from the seed on its own.
  std::vector<engine::WindowEvent> events;
  engine::InputScriptError e;
  ASSERT_TRUE(engine::ParseInputScript("300 pointer down 300 480\n310 pointer move 300 400\n420 pointer move 380 480\n"
                                       "500 pointer up 380 480\n510 key down Up\n560 key up Up\n",
                                       events, e))
      << e.reason;
  RunPlan plan;
  plan.scene = kGeneratedLevelIndex;
  plan.frames = 620;
  plan.events = events;
  const RunEnd a = Play(plan), b = Play(plan);
  EXPECT_EQ(a.hash, b.hash);
  plan.seed = 8;
  EXPECT_NE(Play(plan).hash, a.hash);
}

TEST_F(DeterminismTest, TheBotEscapesASmallGrownMaze) {
  // Ten by ten cells, an enemy that walks slowly and sees nothing (it still
  // hears and comes, and the bot still runs and hides): short, and the
  // whole game on the way (cabinets, clocks, the lock, the exit).
  std::ifstream in("levels/generated.json");
  nlohmann::json level = nlohmann::json::parse(in);
  level["components"]["Maze"]["size"] = {10, 10};
  level["components"]["RipperAI"]["walkSpeed"] = 0.3;
  level["components"]["RipperAI"]["chaseSpeed"] = 0.5;
  level["components"]["RipperAI"]["seeDistance"] = 0;
  TempDir dir;
  const std::string file = dir.Path() + "/small.json";
  std::ofstream(file) << level.dump();
  engine::SceneManager::ClearRegistry();
  RegisterLevelScenes(ReadLevelFile(file), ReadLevelFile("levels/cellar.json"));

  RunPlan plan;
  plan.scene = kGeneratedLevelIndex;
  plan.seed = 5;
  plan.frames = 36000;
  plan.bot = true;
  plan.untilEscaped = true;
  const RunEnd run = Play(plan);
  EXPECT_TRUE(run.escaped) << "not escaped in " << run.frames << " frames";
}

// The program's own run: what --state-hash prints.
std::string ProgramHash(std::vector<std::string> args) {
  app::Options o;
  std::string error;
  args.insert(args.end(), {"--log-level", "none", "--state-hash"});
  EXPECT_TRUE(app::ParseOptions(args, o, error)) << error;
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::Run(o), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  const auto at = out.rfind("state-hash: ");
  return at == std::string::npos ? out : out.substr(at);
}

TEST_F(DeterminismTest, TheHashIsTheSameHeadlessAndDrawnOffscreen) {
  TempDir dir;
  const std::vector<std::string> run = {"--bot", "--scene", "2", "--seed", "7", "--frames", "240"};
  auto headless = run;
  headless.push_back("--headless");
  auto drawn = run;
  drawn.insert(drawn.end(), {"--screenshot", dir.Path() + "/shot.png"});
  const std::string a = ProgramHash(headless);
  ASSERT_EQ(a.rfind("state-hash: ", 0), 0u) << a;
  EXPECT_EQ(ProgramHash(drawn), a);
  // Without --data-dir a hashed run keeps nothing from the last one.
  EXPECT_EQ(ProgramHash(headless), a);
}

TEST_F(DeterminismTest, TheHashSeesTheGameStateBesideThePlacements) {
  // Worlds whose objects all stand alike but whose generator, inventory or
  // enemy differ must not hash alike.
  engine::Random::Shared().Seed(7);
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
  world.RunFrames(10);
  const std::string before = app::StateHashHex(world);
  EXPECT_EQ(app::StateHashHex(world), before);
  const struct {
    const char* what;
    std::function<void()> change, undo;
  } cases[] = {
      {"a draw", [] { engine::Random::Shared().Value(); }, [] { engine::Random::Shared().Seed(7); }},
      {"the inventory's count", [] { ++Inventory::instance->CandiesCount; }, [] { --Inventory::instance->CandiesCount; }},
      {"the enemy's chase", [] { RipperAI::instance->isChasing = !RipperAI::instance->isChasing; },
       [] { RipperAI::instance->isChasing = !RipperAI::instance->isChasing; }},
      {"the player's hiding", [] { PlayerMovement::instance->IsHidden = true; },
       [] { PlayerMovement::instance->IsHidden = false; }},
  };
  for (const auto& c : cases) {
    const std::string base = app::StateHashHex(world);
    c.change();
    EXPECT_NE(app::StateHashHex(world), base) << c.what;
    c.undo();
  }
}

}  // namespace
