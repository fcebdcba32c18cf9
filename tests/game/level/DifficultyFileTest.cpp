// The difficulty file: the shipped one reads, Normal plays the shipped
// levels as they are, each difficulty lays its values over any level, and a
// faulty file is refused with its place and reason.
#include <gtest/gtest.h>

#include "engine/storage/Settings.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/level/LevelFile.hpp"

namespace {

// Returns the refusal's message, or "(accepted)" when Parse gives back a value. Only
// LevelFileError is caught, so an exception of another type leaves this function and fails the
// test that called it.
std::string RefusalOf(const std::string& text) {
  try {
    DifficultyLevels::Parse(text, "difficulty.json");
  } catch (const LevelFileError& e) {
    return e.what();
  }
  return "(accepted)";
}

// A file with all four difficulties and no fault. It is the counterpart to the faulty cases:
// without it, a parser that refused everything would still satisfy most of that table.
const char* kFour = R"({"practice": {"enemy": false}, "easy": {}, "normal": {}, "hard": {}})";

}  // namespace

// The shipped files are opened by relative path, so the test has to run from the folder that holds
// levels/.
TEST(DifficultyFileTest, NormalPlaysTheShippedLevelsAsTheyAre) {
  const DifficultyLevels shipped = DifficultyLevels::Read("levels/difficulty.json");
  for (const char* file : {"levels/generated.json", "levels/cellar.json"}) {
    SCOPED_TRACE(file);
    const LevelData level = ReadLevelFile(file);
    const LevelData normal = shipped.Apply(level, Difficulty::Normal);
    const RipperAIValues &a = level.enemy, &b = normal.enemy;
    // These compare exactly, with no tolerance: Normal has to leave each of these values as the
    // level gave it, so even a rounding difference counts as a change.
    EXPECT_EQ(a.walkSpeed, b.walkSpeed);
    EXPECT_EQ(a.sneakSpeed, b.sneakSpeed);
    EXPECT_EQ(a.chaseSpeed, b.chaseSpeed);
    EXPECT_EQ(a.runChance, b.runChance);
    EXPECT_EQ(a.seeDistance, b.seeDistance);
    EXPECT_EQ(a.seeAngle, b.seeAngle);
    EXPECT_EQ(a.detectTime, b.detectTime);
    EXPECT_EQ(a.lostPlayerTime, b.lostPlayerTime);
    EXPECT_EQ(a.catchDistance, b.catchDistance);
    EXPECT_EQ(level.footSteps.stepsVolume, normal.footSteps.stepsVolume);
    EXPECT_EQ(level.footSteps.maxStepNoiseDistance, normal.footSteps.maxStepNoiseDistance);
    EXPECT_EQ(level.door.hearDistance, normal.door.hearDistance);
    EXPECT_EQ(level.gameManager.playerLifes, normal.gameManager.playerLifes);
    // The fair respawn is new on Normal; Hard keeps the bare rule.
    EXPECT_GT(normal.enemy.respawnDistance, 0);
    // A respawnDistance of 0 stands for the bare rule, so Hard has to end at exactly 0 while
    // Normal and Easy have to end above it.
    EXPECT_EQ(shipped.Apply(level, Difficulty::Hard).enemy.respawnDistance, 0);
    EXPECT_GT(shipped.Apply(level, Difficulty::Easy).enemy.respawnDistance, 0);
    EXPECT_TRUE(normal.hasEnemy);
    EXPECT_EQ(normal.difficulty, Difficulty::Normal);
    EXPECT_FALSE(shipped.Apply(level, Difficulty::Practice).hasEnemy);
  }
}

TEST(DifficultyFileTest, AnOverlaySetsOnlyWhatItNamesAndLeavesTheLevelsOwnKeys) {
  const DifficultyLevels levels = DifficultyLevels::Parse(R"({
    "practice": {"enemy": false},
    "easy": {"components": {"RipperAI": {"chaseSpeed": 0.5, "respawnDistance": 7},
                            "GameManager": {"playerLifes": 5}}},
    "normal": {}, "hard": {"components": {"FootSteps": {"maxStepNoiseDistance": 9}, "MazeDoor": {"hearDistance": 8}}}
  })", "d.json");
  LevelData level;
  // The walk speed and the maze size are set on the level and named by no difficulty, so finding
  // 0.25 and 7 x 9 again after Apply shows that the overlay was laid over this level and not over
  // a fresh LevelData.
  level.enemy.walkSpeed = 0.25f;
  level.maze.size = {7, 9};
  const LevelData easy = levels.Apply(level, Difficulty::Easy);
  EXPECT_EQ(easy.enemy.chaseSpeed, 0.5f);
  EXPECT_EQ(easy.enemy.respawnDistance, 7);
  EXPECT_EQ(easy.gameManager.playerLifes, 5);
  EXPECT_EQ(easy.enemy.walkSpeed, 0.25f) << "a key the difficulty leaves out keeps the level's value";
  EXPECT_EQ(easy.maze.size, IntVector2(7, 9));
  const LevelData hard = levels.Apply(level, Difficulty::Hard);
  EXPECT_EQ(hard.footSteps.maxStepNoiseDistance, 9.0f);
  EXPECT_EQ(hard.door.hearDistance, 8.0f);
  // Hard names FootSteps and MazeDoor but not RipperAI, so the chase speed has to be the level's.
  // It also shows that Easy's 0.5, applied earlier from the same object, did not carry over.
  EXPECT_EQ(hard.enemy.chaseSpeed, level.enemy.chaseSpeed);
  // No file: every difficulty is the level itself, with its enemy.
  const LevelData plain = DifficultyLevels().Apply(level, Difficulty::Practice);
  EXPECT_TRUE(plain.hasEnemy);
  EXPECT_EQ(plain.enemy.chaseSpeed, level.enemy.chaseSpeed);
}

TEST(DifficultyFileTest, AFaultyFileIsRefusedWithItsPlaceAndReason) {
  struct Case {
    const char* text;
    // A fragment to be found somewhere in the message. Several cases give just the place, such as
    // "practice.enemy", which leaves the wording of the reason free to change.
    const char* expected;
  } cases[] = {
      {R"({"practice": {}, "easy": {}, "normal": {}})", "difficulty.json: hard: missing"},
      {R"({"practice": {}, "easy": {}, "normal": {}, "hard": {}, "nightmare": {}})", "nightmare"},
      {R"({"practice": {}, "easy": {"components": {"RipperAI": {"chaseSpeed": -1}}}, "normal": {}, "hard": {}})",
       "difficulty.json: easy.components.RipperAI.chaseSpeed: expected a number from 0 to 100"},
      {R"({"practice": {}, "easy": {}, "normal": {"components": {"Maze": {"size": [3, 3]}}}, "hard": {}})",
       "normal.components"},
      {R"({"practice": {}, "easy": {}, "normal": {}, "hard": {"components": {"GameManager": {"CreateLevel": true}}}})",
       "hard.components.GameManager"},
      {R"({"practice": {"enemy": "no"}, "easy": {}, "normal": {}, "hard": {}})", "practice.enemy"},
      {R"({"practice": {}, "easy": {}, "normal": {}, "hard": {"components": {"RipperAI": {"respawnDistance": 1.5}}}})",
       "hard.components.RipperAI.respawnDistance"},
      {R"({"practice": {}, "easy": {}, "normal": {}, "hard": [)", "difficulty.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The message after << is built when the check fails, so the second RefusalOf call costs
    // nothing on a pass and shows the full text otherwise.
    EXPECT_NE(RefusalOf(c.text).find(c.expected), std::string::npos) << RefusalOf(c.text);
  }
  EXPECT_EQ(RefusalOf(kFour), "(accepted)");
}

// The steps build on one another: each expectation depends on what the lines before it stored or
// set for the run, so they cannot be reordered.
TEST(DifficultyFileTest, TheChoiceIsTheStoredSettingUnlessTheRunNamesOne) {
  // Both the stored settings and the run's difficulty outlive a single test, so both are cleared
  // here, and again at the end for the tests that follow.
  engine::Settings::DeleteAll();
  SetRunDifficulty(std::nullopt);
  EXPECT_EQ(CurrentDifficulty(), Difficulty::Normal) << "nothing stored";
  engine::Settings::SetString(kDifficultyKey, "nightmare");
  EXPECT_EQ(CurrentDifficulty(), Difficulty::Normal) << "an unknown name plays normal";
  ASSERT_TRUE(ChooseDifficulty(Difficulty::Easy));
  EXPECT_EQ(engine::Settings::GetString(kDifficultyKey), "easy");
  EXPECT_EQ(CurrentDifficulty(), Difficulty::Easy);
  // From here the two sources disagree, easy in the settings and Hard for the run, which is what
  // lets the next two checks tell them apart.
  SetRunDifficulty(Difficulty::Hard);
  EXPECT_EQ(CurrentDifficulty(), Difficulty::Hard) << "--difficulty holds for the run";
  EXPECT_EQ(engine::Settings::GetString(kDifficultyKey), "easy") << "and is not stored";
  ChooseDifficulty(Difficulty::Practice);
  EXPECT_EQ(CurrentDifficulty(), Difficulty::Practice) << "a choice in the game outranks the flag";
  SetRunDifficulty(std::nullopt);
  engine::Settings::DeleteAll();
}
