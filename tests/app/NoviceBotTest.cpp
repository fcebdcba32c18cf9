// The novice bot plays through the finger alone and knows only what its
// screen has shown it: it escapes the house with no enemy, what it knows of
// cells and of the enemy is what the drawing camera put in the picture, and
// it notices the enemy a reaction time late.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "app/NoviceBot.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/Clock.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/scenes/LevelScenes.hpp"

namespace {

struct NoviceRun {
  explicit NoviceRun(Difficulty difficulty, uint32_t seed) : world(engine::WorldOptions{1.0 / 60}), platform(Headless()) {
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"),
                        DifficultyLevels::Read("levels/difficulty.json"));
    SetRunDifficulty(difficulty);
    engine::Random::Shared().Seed(static_cast<int32_t>(seed));
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
  }
  ~NoviceRun() {
    SetRunDifficulty(std::nullopt);
    engine::SceneManager::ClearRegistry();
  }
  static engine::PlatformOptions Headless() {
    engine::PlatformOptions po;
    po.headless = true;
    return po;
  }
  void Step() {
    bot.Act(platform, world);
    world.Step();
  }
  // The cells whose centres the drawing camera has put in the picture, worked
  // out here from the camera alone.
  void NoteCellsOnScreen() {
    const engine::Camera* cam = world.GetSystem<engine::RenderSystem>().DrawingCamera();
    if (!cam || !Maze::instance) return;
    const float aspect = static_cast<float>(platform.DrawableWidth()) / static_cast<float>(platform.DrawableHeight());
    const engine::Mat4 m = cam->ProjectionMatrix(aspect) * cam->ViewMatrix();
    for (auto& room : Maze::instance->rooms) {
      for (auto& c : room->cells) {
        if (!c->sceneObject().ActiveInHierarchy()) continue;
        const engine::Vec4 p = m * engine::Vec4(c->Position(), 1);
        if (p.w > 0 && std::abs(p.x / p.w) <= 1 && std::abs(p.y / p.w) <= 1) {
          onScreen.insert({c->coordinates.x, c->coordinates.z});
        }
      }
    }
  }

  engine::World world;
  engine::Platform platform;
  app::NoviceBot bot{7};
  std::set<std::pair<int, int>> onScreen;
};

}  // namespace

TEST(NoviceBotTest, EscapesTheHouseWithNoEnemyUsingOnlyCabinetsAndClocksItHasSeen) {
  NoviceRun run(Difficulty::Practice, 7);
  for (int i = 0; i < 10; ++i) run.Step();
  const auto cabinets = run.world.FindObjectsOfType<Cabinet>(true);
  const auto clocks = run.world.FindObjectsOfType<Clock>(true);
  ASSERT_FALSE(cabinets.empty());
  int looked = 0;
  for (int i = 0; i < 36000 && !run.bot.tally().escaped; ++i) {
    std::vector<bool> knew;
    for (Cabinet* c : cabinets) knew.push_back(run.bot.Knows(c));
    std::vector<bool> knewClock;
    for (Clock* c : clocks) knewClock.push_back(run.bot.Knows(c));
    run.Step();
    for (std::size_t k = 0; k < cabinets.size(); ++k) {
      if (cabinets[k]->IsOpen && !knew[k] && !run.bot.Knows(cabinets[k])) ADD_FAILURE() << "opened a cabinet it had not seen";
    }
    for (std::size_t k = 0; k < clocks.size(); ++k) {
      if (clocks[k]->viewCamera && clocks[k]->viewCamera->ActiveSelf()) {
        ++looked;
        EXPECT_TRUE(knewClock[k]) << "looked at a clock it had not seen";
      }
    }
  }
  EXPECT_TRUE(run.bot.tally().escaped) << run.bot.Summary(run.world);
  EXPECT_GT(looked, 0);
  EXPECT_EQ(run.bot.tally().candies, 5);
  EXPECT_EQ(run.bot.tally().catches, 0);
}

TEST(NoviceBotTest, KnowsOnlyTheCellsItsScreenHasShown) {
  // Ten seconds into the house, part of it has not been in the picture yet,
  // and of that part it knows nothing; each cell it knows was in the picture.
  NoviceRun run(Difficulty::Practice, 3);
  for (int i = 0; i < 600; ++i) {
    run.NoteCellsOnScreen();
    run.Step();
  }
  int known = 0, unseen = 0;
  for (auto& room : Maze::instance->rooms) {
    for (auto& c : room->cells) {
      const bool seen = run.onScreen.count({c->coordinates.x, c->coordinates.z}) > 0;
      unseen += seen ? 0 : 1;
      if (!run.bot.KnowsCell(c->coordinates)) continue;
      ++known;
      EXPECT_TRUE(seen) << "knows cell " << c->coordinates.x << ", " << c->coordinates.z << " without having seen it";
    }
  }
  EXPECT_GT(known, 0);
  EXPECT_GT(unseen, 0) << "the whole house was in the picture: the fixture shows nothing";
  EXPECT_EQ(known, run.bot.KnownCells());
}

TEST(NoviceBotTest, NoticesTheEnemyOnScreenAReactionTimeLateAndForgetsItOffScreen) {
  NoviceRun run(Difficulty::Easy, 5);
  for (int i = 0; i < 10; ++i) run.Step();
  RipperAI& enemy = *RipperAI::instance;
  PlayerMovement& player = *PlayerMovement::instance;
  // Held where it is put: no routine or agent moves it.
  enemy.StopAllRoutines();
  enemy.SetEnabled(false);
  enemy.agent->SetEnabled(false);
  auto put = [&](engine::Vec3 p) {
    enemy.transform().SetPosition(p);
    for (int i = 0; i < 3; ++i) run.world.Step();  // its detector looks down for a floor
  };
  // Far off in a hidden room: neither seen nor heard.
  engine::Vec3 far = player.Position();
  for (auto& room : Maze::instance->rooms) {
    for (auto& c : room->cells) {
      if (engine::math::Distance(c->Position(), player.Position()) > engine::math::Distance(far, player.Position())) {
        far = c->Position();
      }
    }
  }
  put(far);
  for (int i = 0; i < 60; ++i) run.Step();
  EXPECT_FALSE(run.bot.EnemyPerceived());
  // Beside the player, in the picture: known only once the reaction time
  // has passed.
  put(player.Position() + engine::Vec3(0.8f, 0, 0));
  int frames = 0;
  while (!run.bot.EnemyPerceived() && frames < 60) {
    run.Step();
    ++frames;
  }
  EXPECT_TRUE(run.bot.EnemyPerceived());
  EXPECT_GE(frames, static_cast<int>(app::NoviceBot::kReaction * 60) - 1);
  EXPECT_LE(frames, static_cast<int>(app::NoviceBot::kReaction * 60) + 3);
  // Gone again: it still believes what it saw until the reaction time has
  // passed, then no more.
  put(far);
  run.Step();
  EXPECT_TRUE(run.bot.EnemyPerceived());
  for (int i = 0; i < static_cast<int>(app::NoviceBot::kReaction * 60) + 3; ++i) run.Step();
  EXPECT_FALSE(run.bot.EnemyPerceived());
}
