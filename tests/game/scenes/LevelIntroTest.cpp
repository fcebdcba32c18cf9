// The start of a grown level: the camera above the growing maze with its
// seed on screen, the way down to the player, and the hand-over of control,
// before which nothing hunts or hears the player.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIText.hpp"
#include "game/scenes/LevelIntro.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Timer.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;
namespace math = engine::math;

namespace {

const char* kGenerated = R"({
  "components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [20, 16], "generationStepDelay": 0.01, "stepsPerFrame": 5},
                 "PlayerCamera": {"offsets": [0, 4.75, -0.75], "followSpeed": 2.5}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}]
})";
const char* kLaidOut = R"({"roomSettings": [{"floor": "#101010", "wall": "#202020"}], "layout": {"rows": ["AA"],
  "rooms": [{"id": "A", "settings": 0}]}})";

class LevelIntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(kLaidOut, "laid-out.json"));
    GameManager::mazeSeedOverride = 4242;
    engine::Random::Shared().Seed(5);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kGeneratedLevelIndex);
    intro = GameManager::instance->sceneObject().GetComponent<LevelIntro>();
    ASSERT_NE(intro, nullptr);
  }
  void TearDown() override {
    GameManager::mazeSeedOverride.reset();
    engine::SceneManager::ClearRegistry();
  }

  PlayerMovement& Player() { return *PlayerMovement::instance; }
  engine::Transform& CameraAt() { return Player().playerCamera->transform(); }
  int ActiveWaves() {
    int n = 0;
    for (auto& w : NoizeVizualisator::instance->noizeWaves) n += w->sceneObject().ActiveSelf();
    return n;
  }
  // Steps until the intro is in `phase` (at most `limit` frames); the
  // frames it took.
  int RunUntil(LevelIntro::Phase phase, int limit = 2000) {
    int n = 0;
    while (intro->phase() != phase && n < limit) {
      world.Step();
      ++n;
    }
    EXPECT_EQ(intro->phase(), phase);
    return n;
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  LevelIntro* intro = nullptr;
};

TEST_F(LevelIntroTest, TheCameraWatchesTheMazeGrowFromAboveThenComesDownToThePlayer) {
  const auto& look = world.GetSystem<engine::RenderSystem>().settings;
  const float levelFogEnd = look.fogEnd;
  world.Step();
  PlayerMovement& p = Player();
  const Vec3 start = p.Position();
  const Vec3 rest = start + p.playerCamera->offsets;
  const engine::Quat restTurn = math::FromToRotation(math::kForward, -p.playerCamera->offsets);

  // While it grows: high above, the seed shown, the HUD hidden, the
  // follow off, the fog pushed back beyond the whole maze.
  world.RunFrames(20);
  ASSERT_FALSE(Maze::instance->isComplete);
  EXPECT_EQ(intro->phase(), LevelIntro::Phase::Growing);
  EXPECT_EQ(CameraAt().Position(), intro->OverviewPosition());
  EXPECT_GT(CameraAt().Position().y, rest.y * 1.5f);
  EXPECT_FALSE(p.playerCamera->enabled());
  EXPECT_TRUE(intro->seedGroup->sceneObject().ActiveInHierarchy());
  EXPECT_EQ(intro->seedLabel->targetText.at(0)->text, "Maze seed  4242");
  EXPECT_EQ(GameManager::instance->HUD->alpha, 0);
  EXPECT_GT(look.fogEnd, glm::length(CameraAt().Position()));
  EXPECT_FALSE(p.canControl);

  // The finished maze is held in view a moment, then the camera comes
  // down, lower every frame, without turning.
  RunUntil(LevelIntro::Phase::Holding);
  EXPECT_TRUE(Maze::instance->isComplete);
  const int held = RunUntil(LevelIntro::Phase::Descending);
  EXPECT_NEAR(held / 60.0f, intro->holdSeconds, 2.0f / 60);
  float lastHeight = CameraAt().Position().y;
  int down = 0;
  while (intro->phase() == LevelIntro::Phase::Descending && down < 1000) {
    EXPECT_FALSE(p.canControl);
    world.Step();
    ++down;
    EXPECT_LE(CameraAt().Position().y, lastHeight);
    lastHeight = CameraAt().Position().y;
    EXPECT_EQ(CameraAt().Rotation(), restTurn);
  }
  EXPECT_NEAR(down / 60.0f, intro->descentSeconds, 2.0f / 60);

  // The hand-over: the camera exactly where the follow rests, the follow
  // on, the level's own look back, the seed gone, the player free.
  EXPECT_EQ(intro->phase(), LevelIntro::Phase::Done);
  EXPECT_EQ(CameraAt().Position(), rest);
  EXPECT_TRUE(p.playerCamera->enabled());
  EXPECT_TRUE(p.canControl);
  EXPECT_EQ(look.fogEnd, levelFogEnd);
  EXPECT_FALSE(intro->seedGroup->sceneObject().ActiveInHierarchy());
  EXPECT_EQ(GameManager::instance->HUD->alpha, 1);
  EXPECT_EQ(p.Position(), start) << "held in place all along";
  world.Step();
  EXPECT_LT(glm::length(CameraAt().Position() - rest), 1e-4f) << "the follow takes over without a jump";
}

// From above, the whole grid is in the picture and within the camera's
// reach, in a wide window, on a phone held either way.
TEST_F(LevelIntroTest, TheViewFromAboveTakesInTheWholeMazeInAnyWindow) {
  struct Case {
    int width, height;
  } cases[] = {{1280, 720}, {720, 1280}, {2400, 1080}, {1000, 1000}};
  for (const Case& c : cases) {
    world.GetSystem<engine::RenderSystem>().SetScreenSize(c.width, c.height);
    world.Step();
    ASSERT_EQ(intro->phase(), LevelIntro::Phase::Growing);
    const engine::Camera& cam = *Player().playerCamera->GetComponent<engine::Camera>();
    for (float x : {-10.0f, 10.0f}) {
      for (float z : {-8.0f, 8.0f}) {
        for (float y : {0.0f, 1.0f}) {  // the floor's and the walls' corners
          const Vec3 v = cam.WorldToViewportPoint({x, y, z});
          EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0.05f && v.y < 1) << c.width << "x" << c.height << " " << x << "," << z;
          EXPECT_LT(v.z, cam.farClipPlane);
        }
      }
    }
  }
}

TEST_F(LevelIntroTest, NeitherTheEnemyNorANoiseActsBeforeThePlayerHasControl) {
  auto& input = world.GetSystem<engine::InputSystem>();
  // A player pressing on while held: the arrow held all through.
  input.QueueKey(engine::Key::Right, true);
  world.Step();
  PlayerMovement& p = Player();
  RipperAI& enemy = *GameManager::instance->monster;
  const Vec3 start = p.Position();
  int frames = 0;
  for (; frames < 3000 && !p.canControl; ++frames) {
    world.Step();
    ASSERT_EQ(ActiveWaves(), 0) << "a footstep wave while held, frame " << frames;
    ASSERT_FALSE(enemy.sceneObject().ActiveSelf()) << "the enemy out while the player is held, frame " << frames;
    ASSERT_EQ(p.Position(), start);
  }
  ASSERT_TRUE(p.canControl);
  EXPECT_GT(frames, 60);
  // Once free, the held arrow walks the player, its steps are heard, and
  // the enemy comes out.
  world.RunFrames(90);
  EXPECT_GT(p.Position().x - start.x, 0.1f);
  EXPECT_TRUE(enemy.sceneObject().ActiveSelf());
  EXPECT_TRUE(p.footSteps->enabled());
}

TEST_F(LevelIntroTest, APauseHoldsTheIntroWhereItIs) {
  RunUntil(LevelIntro::Phase::Descending);
  world.RunFrames(10);
  const Vec3 at = CameraAt().Position();
  GameManager::instance->PauseGame();
  world.RunFrames(300);
  EXPECT_EQ(intro->phase(), LevelIntro::Phase::Descending);
  EXPECT_LT(glm::length(CameraAt().Position() - at), 0.01f);
  EXPECT_FALSE(Player().canControl);
  GameManager::instance->PauseGame();
  RunUntil(LevelIntro::Phase::Done, 200);
  EXPECT_TRUE(Player().canControl);
}

}  // namespace

TEST_F(LevelIntroTest, TheEscapeTimeStartsWhenThePlayerFirstGetsControl) {
  GameManager& gm = *GameManager::instance;
  const int intro = RunUntil(LevelIntro::Phase::Done);
  ASSERT_GT(intro, 200) << "the maze grows and the camera comes down first";
  ASSERT_TRUE(Player().canControl);
  EXPECT_EQ(gm.GameTime(), 0.0) << "the intro is not play";
  world.Step();
  EXPECT_EQ(Timer::instance->CurrentTime(), "00:00");
  for (int i = 0; i < 119; ++i) world.Step();
  EXPECT_NEAR(gm.GameTime(), 2.0, 1e-6) << "120 frames of play";
  // Losing control later (a locker, a catch) does not stop the clock.
  Player().canControl = false;
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_NEAR(gm.GameTime(), 3.0, 1e-6);
}
