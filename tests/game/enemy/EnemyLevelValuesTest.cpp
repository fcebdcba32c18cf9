// The enemy's designer values as the level files give them.
#include <gtest/gtest.h>

#include "support/LevelRefusal.hpp"
#include "game/level/LevelFile.hpp"

namespace {

// The values are pasted in as they are, so they must form a whole JSON object, braces included.
std::string WithEnemy(const std::string& values) {
  return R"({"components": {"GameManager": {"CreateLevel": true}, "RipperAI": )" + values + "}}";
}

}  // namespace

TEST(EnemyLevelValuesTest, ReadsSpeedsRangesAndIdles) {
  LevelData level = ParseLevel(WithEnemy(R"({"walkSpeed": 0.5, "chaseSpeed": 1.4, "seeAngle": [60, 170],
      "detectTime": [0.1, 0.8], "idleStates": [{"length": 2, "index": 4, "speed": 2}, {"length": 1},
      {"index": 2}]})"), "enemy.json");
  const RipperAIValues& e = level.enemy;
  EXPECT_FLOAT_EQ(e.walkSpeed, 0.5f);
  EXPECT_FLOAT_EQ(e.chaseSpeed, 1.4f);
  EXPECT_FLOAT_EQ(e.sneakSpeed, 0.8f);  // not in the file: the code's value
  // A range written as [min, max] arrives with min in x and max in y, so [60, 170] gives 60 and
  // 170.
  EXPECT_FLOAT_EQ(e.seeAngle.x, 60);
  EXPECT_FLOAT_EQ(e.seeAngle.y, 170);
  EXPECT_FLOAT_EQ(e.detectTime.y, 0.8f);
  ASSERT_EQ(e.idleStates.size(), 3u);
  EXPECT_FLOAT_EQ(e.idleStates[0].clipLength, 2);
  EXPECT_EQ(e.idleStates[0].index, 4);
  EXPECT_FLOAT_EQ(e.idleStates[0].speed, 2);
  // Each idle may leave keys out; this one gives only a length, so its speed is the default 1.5.
  EXPECT_FLOAT_EQ(e.idleStates[1].speed, 1.5f);
  EXPECT_EQ(e.idleStates[2].index, 2);
}

// Three is also the fewest idles a written list may have, so a level that leaves the list out must
// get at least as many by default.
TEST(EnemyLevelValuesTest, TheShippedLevelsReadAndGiveThreeIdles) {
  for (const char* file : {"cellar.json", "generated.json"}) {
    LevelData level = ReadLevelFile(std::string("levels/") + file);
    EXPECT_GE(level.enemy.idleStates.size(), 3u) << file;
  }
}

// Each case holds a single fault, and its message names the full path to the key, with list
// entries counted from 0. The faulty idles sit in lists of three, so the length check passes and
// the entry itself is what gets refused.
TEST(EnemyLevelValuesTest, RefusesWhatTheEnemyCannotUse) {
  struct Case {
    const char* values;
    const char* message;
  } cases[] = {
      {R"({"speed": 1})", "components.RipperAI.speed: unknown key"},
      {R"({"runChance": 1.5})", "components.RipperAI.runChance: expected a number from 0 to 1"},
      {R"({"seeAngle": 80})", "components.RipperAI.seeAngle: expected a range as [min, max]"},
      {R"({"seeAngle": [90, 80]})", "components.RipperAI.seeAngle: expected 0 <= min <= max <= 180"},
      {R"({"seeAngle": [10, 200]})", "components.RipperAI.seeAngle: expected 0 <= min <= max <= 180"},
      {R"({"idleStates": [{"length": 1}, {"length": 1}]})",
       "components.RipperAI.idleStates: expected a list of at least three idles"},
      {R"({"idleStates": [{"length": 1}, {"clip": 1}, {"length": 1}]})",
       "components.RipperAI.idleStates[1].clip: unknown key"},
      // A speed of zero would make an idle last for ever.
      {R"({"idleStates": [{"length": 1}, {"speed": 0}, {"length": 1}]})",
       "components.RipperAI.idleStates[1].speed: expected a number from 0.01"},
  };
  for (const Case& c : cases) EXPECT_TRUE(RefusedWith(WithEnemy(c.values), c.message));
}
