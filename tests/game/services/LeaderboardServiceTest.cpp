// The leaderboard service over the local games service: one service for the
// whole run, sign-in of the local user, reports and the view.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"
#include "game/services/LeaderboardService.hpp"
#include "support/TempDir.hpp"

namespace {

// TearDown runs before the members are destroyed, so the static services have let go of the store
// and the settings before either is gone. Members then go in reverse order of declaration: the
// world first, the temporary folder last, so that the folder outlives what was opened in it.
class LeaderboardServiceTest : public ::testing::Test {
 protected:
  // The games service and the settings are reached through static calls, so what one test leaves
  // there would show in the next. Reset comes first, then this fixture's own store goes in.
  void SetUp() override {
    GamesService::Reset();
    GamesService::Install(&store);
    engine::Settings::Install(&settings);
  }
  void TearDown() override {
    GamesService::Reset();
    GamesService::Install(nullptr);
    engine::Settings::Install(nullptr);
    // Scenes are registered statically as well: the menu scene one test registers must not be
    // there for the tests after it.
    engine::SceneManager::ClearRegistry();
  }
  LeaderboardService& Build() {
    // The scope covers the creation alone and closes on return. The service has not started by
    // then: the sign-in waits for the first world.Step(), which the signed-out tests rely on.
    engine::World::BuildScope build(world);
    return world.CreateObject("Leaderboard Service").AddComponent<LeaderboardService>();
  }

  TempDir dir;
  ScoresStore store{dir.Path()};
  engine::SettingsStore settings{dir.Path()};
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(LeaderboardServiceTest, SignsTheLocalUserInAtStartUnderTheStoredName) {
  settings.SetString(GamesService::kPlayerNameKey, "Mira");
  Build();
  EXPECT_FALSE(GamesService::IsAuthenticated());
  world.Step();
  EXPECT_TRUE(GamesService::IsActive());
  EXPECT_TRUE(GamesService::IsAuthenticated());
  // The score is an escape time in milliseconds, here 1 minute 23 seconds.
  LeaderboardService::instance->ReportScore(83000);
  auto rows = store.Best(LeaderboardIds::leaderboard_leaderboard, 10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].player, "Mira");
  EXPECT_EQ(rows[0].score, 83000);
}

TEST_F(LeaderboardServiceTest, WithoutAStoredNameTheLoginNameIsUsed) {
  // Read while nothing is stored, to serve as the reference: the login name differs from machine
  // to machine, so no fixed text can be expected.
  std::string name = GamesService::LocalUserName();
  EXPECT_FALSE(name.empty());
  settings.SetString(GamesService::kPlayerNameKey, "");  // blank counts as unset
  EXPECT_EQ(GamesService::LocalUserName(), name);
}

TEST_F(LeaderboardServiceTest, AReportWhileSignedOutIsStillHandedOverWithoutASignIn) {
  LeaderboardService& service = Build();  // not started: nobody signed in
  service.ReportScore(5000);
  EXPECT_FALSE(GamesService::IsAuthenticated());
  // The row is in the store although nobody is signed in, so the report neither waited for a
  // sign-in nor caused one.
  EXPECT_EQ(store.Count(LeaderboardIds::leaderboard_leaderboard), 1);
}

TEST_F(LeaderboardServiceTest, TheViewOpensOnlyOnceSignedIn) {
  int shown = 0;
  // The lambda holds the local counter by reference, so the view must not be opened once the test
  // body has returned.
  GamesService::SetLeaderboardView([&](const std::string& id) {
    EXPECT_EQ(id, LeaderboardIds::leaderboard_leaderboard);
    ++shown;
  });
  LeaderboardService& service = Build();
  // The same call has two outcomes: signed out it signs in and leaves the view shut, so it takes a
  // second call to open it and bring the count to 1.
  service.ShowLeaderboardUI();  // signs in instead
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(GamesService::IsAuthenticated());
  service.ShowLeaderboardUI();
  EXPECT_EQ(shown, 1);
}

TEST_F(LeaderboardServiceTest, OneServiceLivesThroughSceneLoadsTheFirst) {
  // The scene creates a service of its own at each load, so each later load brings a second one
  // that has to give way to the first.
  engine::SceneManager::Register(4, "menu", [](engine::World& w) {
    w.CreateObject("Leaderboard Service").AddComponent<LeaderboardService>();
  });
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.LoadSceneNow(4);
  engine::Ref<LeaderboardService> first(LeaderboardService::instance);
  ASSERT_TRUE(first);
  for (int load = 0; load < 2; ++load) {
    // The two steps let the requested load run and the surplus service go before the instances are
    // counted.
    scenes.LoadScene(4);
    world.Step();
    world.Step();
    EXPECT_EQ(LeaderboardService::instance, first.Get());
    EXPECT_EQ(world.FindObjectsOfType<LeaderboardService>(true).size(), 1u);
  }
}

TEST_F(LeaderboardServiceTest, EscapeTimesGoToTheBoardOfTheLevelsDifficultyAndPracticeKeepsNone) {
  LeaderboardService& service = Build();
  GameManager* gm = nullptr;
  {
    engine::World::BuildScope build(world);
    gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
  }
  ASSERT_EQ(GameManager::instance, gm);
  std::string shown;
  GamesService::SetLeaderboardView([&](const std::string& id) { shown = id; });
  world.Step();  // signed in
  // A null board marks a difficulty whose times are not kept.
  struct Case {
    Difficulty d;
    const char* board;  // none: not kept
  } cases[] = {{Difficulty::Easy, LeaderboardIds::easy},
               {Difficulty::Normal, LeaderboardIds::leaderboard_leaderboard},
               {Difficulty::Hard, LeaderboardIds::hard},
               {Difficulty::Practice, nullptr}};
  // Raised before each report, so the four cases send 61000, 62000, 63000 and 64000.
  int64_t ms = 60000;
  for (const Case& c : cases) {
    SCOPED_TRACE(DifficultyName(c.d));
    // The choice is set to Hard in each round, so a service that read it would put the Easy time
    // on the hard board, and the easy count would not rise.
    gm->difficulty = c.d;
    // The level's difficulty counts, not a choice made since.
    ChooseDifficulty(Difficulty::Hard);
    // Practice has no board to count, so it is judged by the total at the end: one time each for
    // Easy, Normal and Hard makes 3, and a Practice time on one of those boards would make it 4.
    const int64_t before = c.board ? store.Count(c.board) : 0;
    service.ReportScore(ms += 1000);
    if (c.board) {
      EXPECT_EQ(store.Count(c.board), before + 1);
      service.ShowLeaderboardUI();
      EXPECT_EQ(shown, c.board);
    }
  }
  // Practice added to no board.
  EXPECT_EQ(store.Count(LeaderboardIds::easy) + store.Count(LeaderboardIds::leaderboard_leaderboard) +
                store.Count(LeaderboardIds::hard),
            3);
}
