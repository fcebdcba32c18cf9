// The program played from an input file at each difficulty: the level is
// built with that difficulty's values (Practice with no enemy), the pause
// panel names it; a bad name or a faulty difficulty file is refused before
// the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/player/PlayerMovement.hpp"
#include "support/TempDir.hpp"

namespace {

// What one run left behind: the exit code, and the level as it stood after the last frame. The
// defaults are what a run refused at Start shows, apart from its code.
struct Ended {
  int code = -1;
  bool paused = false;
  bool enemyOut = false;
  float chaseSpeed = 0;
  int lives = 0;
  std::string shown;  // the pause panel's difficulty
};

// Walks east, pauses at frame 300 and looks at the level there.
Ended Play(const std::string& difficulty, const TempDir& dir) {
  // Escape goes down at frame 300 and up at 301, and the run is capped at 320, so the game has
  // some twenty frames to pause and is still paused when the loop ends.
  const std::string script = dir / "input.txt";
  std::ofstream(script) << "60 key down Right\n140 key up Right\n300 key down Escape\n301 key up Escape\n";
  app::Options o;
  std::string error;
  EXPECT_TRUE(app::ParseOptions({"--headless", "--scene", "2", "--seed", "4", "--frames", "320", "--input", script,
                                 "--difficulty", difficulty, "--log-level", "none"},
                                o, error))
      << error;
  app::Session run(o);
  Ended e;
  // Start gives an exit code when the run is over before its first frame. There is no level to
  // look at then, so only the code is filled in.
  if (auto early = run.Start()) {
    e.code = *early;
    return e;
  }
  while (run.Frame()) {
  }
  // The level is read between the last frame and Finish, while the session still holds it.
  const GameManager& gm = *GameManager::instance;
  e.paused = gm.IsPaused();
  e.enemyOut = RipperAI::instance && RipperAI::instance->sceneObject().ActiveSelf();
  // A level without an enemy object reads as speed 0 and enemyOut false, so a null instance is
  // never followed.
  e.chaseSpeed = RipperAI::instance ? RipperAI::instance->chaseSpeed : 0;
  e.lives = gm.PlayerLifes();
  for (engine::Text* t : gm.pauseScreen->GetComponentsInChildren<engine::Text>(true)) {
    // The label is found by its object's name. If none matches, shown stays empty and the caller's
    // comparison with the title fails.
    if (t->sceneObject().Name() == "Difficulty") e.shown = t->text;
  }
  // What Finish prints is captured and dropped, to keep it out of the test's own output.
  testing::internal::CaptureStdout();
  e.code = run.Finish();
  testing::internal::GetCapturedStdout();
  return e;
}

}  // namespace

// The expected numbers come from applying the shipped difficulty file to the level file, so
// retuning either one needs no change here.
TEST(DifficultyRunsTest, EachDifficultyPlaysFromAnInputFileWithItsOwnValues) {
  const DifficultyLevels shipped = DifficultyLevels::Read("levels/difficulty.json");
  const LevelData house = ReadLevelFile("levels/cellar.json");
  for (Difficulty d : kDifficulties) {
    SCOPED_TRACE(DifficultyName(d));
    TempDir dir;
    const Ended e = Play(DifficultyName(d), dir);
    const LevelData played = shipped.Apply(house, d);
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(e.paused);
    EXPECT_EQ(e.shown, DifficultyTitle(d));
    EXPECT_EQ(e.enemyOut, d != Difficulty::Practice) << "Practice has no enemy";
    // Practice is left out because its speed may be the 0 that stands for no enemy.
    if (d != Difficulty::Practice) EXPECT_FLOAT_EQ(e.chaseSpeed, played.enemy.chaseSpeed);
    EXPECT_EQ(e.lives, played.gameManager.playerLifes);
  }
  // The chosen difficulty outlives the session, so it is cleared for the tests that follow in this
  // process.
  SetRunDifficulty(std::nullopt);
}

TEST(DifficultyRunsTest, ABadNameStopsTheProgramBeforeItsFirstFrame) {
  app::Options o;
  std::string error;
  EXPECT_FALSE(app::ParseOptions({"--headless", "--difficulty", "nightmare"}, o, error));
  EXPECT_NE(error.find("--difficulty expects practice, easy, normal or hard, not 'nightmare'"), std::string::npos)
      << error;
}

TEST(DifficultyRunsTest, AFaultyDifficultyFileStopsTheProgramNamingTheFileAndThePlace) {
  TempDir dir;
  // The two level files are copied unchanged, which leaves difficulty.json as the only one with a
  // fault.
  for (const char* f : {"generated.json", "cellar.json"}) std::filesystem::copy_file(std::string("levels/") + f, dir / f);
  std::ofstream(dir / "difficulty.json")
      << R"({"practice": {}, "easy": {"components": {"RipperAI": {"seeDistance": -3}}}, "normal": {}, "hard": {}})";
  ::setenv("MAZE_LEVELS_DIR", dir.Path().c_str(), 1);
  app::Options o;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"--headless", "--frames", "1", "--log-level", "none"}, o, error)) << error;
  testing::internal::CaptureStderr();
  const int code = app::Run(o);
  const std::string err = testing::internal::GetCapturedStderr();
  ::unsetenv("MAZE_LEVELS_DIR");
  EXPECT_EQ(code, 2);
  // The place is the difficulty's key followed by the path inside it; -3 falls below the range's
  // lower end of 0.
  EXPECT_NE(err.find("difficulty.json: easy.components.RipperAI.seeDistance: expected a number from 0 to 1000"),
            std::string::npos)
      << err;
}
