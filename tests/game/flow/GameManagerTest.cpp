/*
 * Checks how the level manager handles lives, pausing, seeds, scene loads and respawns, against a
 * level put together by hand. Make builds the manager with its screens, enemy and player rig in
 * the fixture's world, and a test then usually steps that world once so the start-up work has run
 * before it looks at the result. Several tests also reach into state shared by the whole process
 * (time scale, random observer, log, scene registry, seed override, reload count), so they set it
 * up first or put it back afterwards.
 */
#include <gtest/gtest.h>

#include "../maze/MazeFixture.hpp"
#include "../player/PlayerRig.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/input/Input.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/flow/GameManager.hpp"
#include "support/TestKeysOn.hpp"

namespace {

// The rig stays empty until Make fills it, so a test may use it only after that call. Being
// declared after the maze fixture, it is destroyed before the world it was built in.
class GameManagerTest : public ::testing::Test {
 protected:
  engine::SceneObject& Screen(const char* name) {
    auto& o = f.world.CreateObject(name);
    // Starts switched off, so a screen found active later was turned on by the manager.
    o.SetActive(false);
    return o;
  }
  GameManager& Make(bool createLevel, int lives = 2) {
    engine::World::BuildScope build(f.world);
    auto& o = f.world.CreateObject("GameManager");
    GameManager& gm = o.AddComponent<GameManager>();
    gm.CreateLevel = createLevel;
    gm.SetPlayerLifes(lives);
    gm.HUD = f.world.CreateObject("HUD").AddComponent<engine::CanvasGroup>();
    gm.fadeIn = Screen("fadeIn");
    gm.pauseScreen = Screen("pause");
    gm.endGameScreen = Screen("end");
    gm.jumpScare = Screen("jumpScare");
    gm.jumpScareFinal = Screen("jumpScareFinal");
    gm.fallCamera = Screen("fallCamera");
    gm.enemy = f.world.CreateObject("enemy");
    // This spot is what the start and respawn tests expect to find again as playerInitPos.
    rig = PlayerRig::Build(f.world, {1, 0.5f, -2});
    gm.player = *rig.player;
    // Builds a maze only when the manager asks for one. The four-cell width reappears as the upper
    // bound of the first draw after the seed.
    gm.mazeTemplate = engine::Template<Maze>([this](engine::World&) -> Maze& {
      Maze& m = f.MakeMaze({4, 4}, 0.3f);
      return m;
    });
    return gm;
  }
  // The scale is global: a test that ended while paused would slow the ones after it.
  void TearDown() override { engine::Time::SetTimeScale(1); }
  MazeFixture f;
  PlayerRig rig;
};

}  // namespace

TEST_F(GameManagerTest, LivesDecideWhichJumpScareShows) {
  struct Case {
    int lives;
    // With two lives, catches one and two spend them and the third shows the final scare. With
    // none, the first catch is already final, and a second must not push the count below zero.
    std::vector<bool> finalShown;  // after each catch
  } cases[] = {{0, {true, true}}, {2, {false, false, true}}};
  for (const Case& c : cases) {
    GameManager& gm = Make(false, c.lives);
    f.world.Step();
    for (std::size_t i = 0; i < c.finalShown.size(); ++i) {
      gm.GameOver();
      EXPECT_EQ(gm.jumpScareFinal->ActiveSelf(), c.finalShown[i]) << c.lives << " lives, catch " << i;
      EXPECT_EQ(gm.HUD->alpha, 0.0f);
      EXPECT_FALSE(gm.HUD->blocksRaycasts);
    }
    EXPECT_EQ(gm.PlayerLifes(), 0);
    // The ordinary scare needs a life to lose; once shown, it stays active through the final
    // catch.
    EXPECT_EQ(gm.jumpScare->ActiveSelf(), c.lives > 0);
  }
}

TEST_F(GameManagerTest, PausingTwiceRestoresTheGame) {
  GameManager& gm = Make(false);
  f.world.Step();
  gm.PauseGame();
  EXPECT_TRUE(gm.IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0001f);
  EXPECT_TRUE(gm.pauseScreen->ActiveSelf());
  // Sixty frames make one real second, which at this scale adds 0.0001 s. The tolerance is a
  // hundredth of that, so a fully stopped clock would fail.
  double before = gm.GameTime();
  f.world.RunFrames(60);
  // Play time creeps on at a ten-thousandth of real time.
  EXPECT_NEAR(gm.GameTime() - before, 0.0001, 1e-6);
  gm.PauseGame();
  EXPECT_FALSE(gm.IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(gm.pauseScreen->ActiveSelf());
}

TEST_F(GameManagerTest, LaidOutLevelDrawsNothingAtStart) {
  int draws = 0;
  // Set before Make, so draws during construction count as well.
  engine::Random::Shared().SetObserver([&](const engine::RandomDraw&) { ++draws; });
  GameManager& gm = Make(false);
  f.world.RunFrames(3);
  // The observer refers to a local variable and must be gone before the test returns.
  engine::Random::Shared().SetObserver(nullptr);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(gm.randomSeed, 2);
  EXPECT_TRUE(gm.mazeInstance.IsEmpty());
}

TEST_F(GameManagerTest, GeneratedLevelDrawsItsSeedFirstAndLogsIt) {
  std::vector<engine::RandomDraw> draws;
  engine::Random::Shared().SetObserver([&](const engine::RandomDraw& d) { draws.push_back(d); });
  // Emptied so that the seed found below can only come from this start.
  engine::Log::Clear();
  GameManager& gm = Make(true);
  f.world.Step();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws[0].min, -999999999);
  EXPECT_EQ(draws[0].max, 999999999);
  EXPECT_EQ(gm.randomSeed, static_cast<int32_t>(draws[0].result));
  EXPECT_TRUE(engine::Log::Contains(std::to_string(gm.randomSeed), engine::LogLevel::Info));
  engine::Random::Shared().SetObserver(nullptr);
  // The maze grows from that seed: the next draw is the first cell's x.
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[1].max, 4);
  // Growth is given up to 500 more frames to finish.
  for (int i = 0; i < 500; ++i) f.world.Step();
  ASSERT_FALSE(gm.mazeInstance.IsEmpty());
  EXPECT_TRUE(gm.mazeInstance->isComplete);
}

TEST_F(GameManagerTest, MazeSeedOverrideKeepsTheDrawButGrowsTheGivenMaze) {
  int draws = 0;
  GameManager::mazeSeedOverride = 1234;
  engine::Random::Shared().SetObserver([&](const engine::RandomDraw&) { ++draws; });
  GameManager& gm = Make(true);
  f.world.Step();
  engine::Random::Shared().SetObserver(nullptr);
  // The override is static; left set, it would fix the maze of later tests.
  GameManager::mazeSeedOverride.reset();
  EXPECT_EQ(gm.randomSeed, 1234);
  // More than one draw means the unused seed draw was followed by those of the growing maze.
  EXPECT_GT(draws, 1);
}

TEST_F(GameManagerTest, RoomsToHideAreHiddenAtStart) {
  MazeRoom& a = engine::Instantiate(f.room);
  MazeRoom& b = engine::Instantiate(f.room);
  GameManager& gm = Make(false);
  // Assigned before the first step, which is when the hiding happens.
  gm.roomsToHide = {a, b};
  f.world.Step();
  EXPECT_TRUE(a.IsHidden());
  EXPECT_TRUE(b.IsHidden());
}

TEST_F(GameManagerTest, SpaceReloadsTheActiveScene) {
  const TestKeysOn testKeys;
  // An empty builder, so the reload puts no new manager in place of the old one.
  engine::SceneManager::Register(7, "test level", [](engine::World&) {});
  auto& scenes = f.world.GetSystem<engine::SceneManager>();
  scenes.LoadSceneNow(7);
  GameManager& gm = Make(false);
  f.world.Step();
  // Counted after the first load, so the increase is the reload's alone.
  int loads = scenes.LoadCount();
  f.world.GetSystem<engine::InputSystem>().QueueKey(engine::Key::Space, true);
  // The plain reference dangles once the scene reloads; this one can still be asked.
  engine::Ref<GameManager> ref(gm);
  f.world.Step();
  EXPECT_EQ(scenes.LoadCount(), loads + 1);
  EXPECT_EQ(scenes.ActiveSceneIndex(), 7);
  EXPECT_TRUE(ref.IsEmpty());  // the old level is gone
  engine::SceneManager::ClearRegistry();
}

TEST_F(GameManagerTest, EndGameShowsTheEndAndStopsTheEnemy) {
  GameManager& gm = Make(false);
  f.world.Step();
  gm.EndGame();
  EXPECT_FALSE(gm.enemy->ActiveSelf());
  EXPECT_TRUE(gm.endGameScreen->ActiveSelf());
  EXPECT_TRUE(gm.fallCamera->ActiveSelf());
  EXPECT_EQ(gm.HUD->alpha, 0.0f);
}

TEST_F(GameManagerTest, StartRecordsWhereThePlayerStands) {
  GameManager& gm = Make(false);
  f.world.Step();
  EXPECT_EQ(gm.playerInitPos, engine::Vec3(1, 0.5f, -2));
}

TEST_F(GameManagerTest, ACatchTakesControlAndTheJoystickFromThePlayer) {
  GameManager& gm = Make(false);
  f.world.Step();
  // Holds the stick over, so the catch has a press to release.
  rig.Push({1, 0});
  gm.GameOver();
  EXPECT_FALSE(rig.player->canControl);
  EXPECT_FALSE(rig.pad->isPressed());
  EXPECT_FALSE(rig.pad->outline->sceneObject().ActiveSelf());
}

TEST_F(GameManagerTest, RespawnPlacesThePlayerAtOnceAndResetsItATenthLater) {
  GameManager& gm = Make(false);
  f.world.Step();
  PlayerMovement& p = *rig.player;
  p.SetPosition({4, 0.5f, 4});
  p.GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
  p.canControl = false;
  p.IsCatched = true;
  // Stays negative if the reset never comes, which fails the time check below.
  double resetAt = -1;
  engine::Vec3 placedAt{};
  p.onPlayerRespawn.AddListener([&] {
    resetAt = engine::Time::GameTime();
    placedAt = p.Position();
    EXPECT_EQ(gm.HUD->alpha, 0.0f);  // the HUD comes back just after
  });
  double start = engine::Time::GameTime();
  gm.DrawHUD(false);
  gm.Respawn();
  // Checked before any frame runs: the move is immediate, while the caught flag waits for the
  // reset.
  EXPECT_EQ(p.Position(), gm.playerInitPos);
  EXPECT_EQ(p.GetTransform().Rotation(), engine::math::kIdentity);
  EXPECT_TRUE(p.IsCatched);
  f.world.RunFrames(10);
  // The delay can only end on a frame, hence a tolerance of one frame.
  EXPECT_NEAR(resetAt - start, 0.1, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(placedAt.x, 1, 1e-4f);
  EXPECT_NEAR(placedAt.z, -2, 1e-4f);
  EXPECT_TRUE(p.canControl);
  EXPECT_FALSE(p.IsCatched);
}

TEST_F(GameManagerTest, RespawnShowsTheHudAfterATenthOfASecond) {
  GameManager& gm = Make(false);
  f.world.Step();
  gm.DrawHUD(false);
  gm.Respawn();
  // Five frames are 0.083 s, short of the delay; two more make 0.117 s, just past it.
  f.world.RunFrames(5);
  EXPECT_EQ(gm.HUD->alpha, 0.0f);
  f.world.RunFrames(2);
  EXPECT_EQ(gm.HUD->alpha, 1.0f);
  EXPECT_TRUE(gm.HUD->interactable);
}

TEST_F(GameManagerTest, ReloadCounterLivesAcrossLevels) {
  // The count is static and may hold a value from elsewhere.
  AdCheatDetection::reloadCount = 0;
  GameManager& gm = Make(false);
  gm.IncrementReloads();
  gm.IncrementReloads();
  EXPECT_EQ(AdCheatDetection::reloadCount, 2);
  gm.IncrementsReset();
  EXPECT_EQ(AdCheatDetection::reloadCount, 0);
}

TEST_F(GameManagerTest, MainMenuLoadsSceneZeroOnlyOnceThereIsOne) {
  engine::SceneManager::Register(7, "test level", [](engine::World&) {});
  auto& scenes = f.world.GetSystem<engine::SceneManager>();
  scenes.LoadSceneNow(7);
  GameManager& gm = Make(false);
  f.world.Step();
  engine::Log::Clear();
  gm.MainMenu();
  f.world.Step();
  EXPECT_TRUE(engine::Log::Contains("no main menu", engine::LogLevel::Warning));
  EXPECT_EQ(scenes.ActiveSceneIndex(), 7);
  EXPECT_FALSE(gm.fadeIn->ActiveSelf()) << "the picture stays as it was";

  engine::SceneManager::Register(0, "menu", [](engine::World&) {});
  gm.MainMenu();
  // The fade shows within the call, but the scene changes only in the next step, so it is checked
  // first.
  EXPECT_TRUE(gm.fadeIn->ActiveSelf());
  f.world.Step();
  EXPECT_EQ(scenes.ActiveSceneIndex(), 0);
  engine::SceneManager::ClearRegistry();
}
