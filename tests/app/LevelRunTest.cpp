// Each level run's own recording: the lines that say how the level started,
// and a run that starts mid-program (after a game over) replaying from them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

#include "app/LevelRun.hpp"
#include "game/services/ScoresOutbox.hpp"
#include "support/TempDir.hpp"

namespace {

TEST(RunHeader, ReadsWhatItWritesExactly) {
  app::RunHeader h;
  h.version = "0.9.0";
  h.scene = 1;
  h.mazeSeed = -123456789;
  h.daily = "2027-01-02";
  h.randomState = std::array<uint32_t, 4>{0xdeadbeef, 1, 2, 0xffffffff};
  h.catches = 2.5f;
  h.difficulty = "hard";
  h.width = 1920;
  h.height = 1080;
  h.testKeys = true;
  h.clock = app::RunHeader::ClockAt{17986, 299.76666666666, 300.1, 299.76, 1};
  app::RunHeader back;
  std::string error;
  ASSERT_TRUE(app::ParseRunHeader(app::FormatRunHeader(h) + "5 key down Up\n", back, error)) << error;
  EXPECT_EQ(back.version, h.version);
  EXPECT_EQ(back.scene, 1);
  EXPECT_EQ(back.mazeSeed, h.mazeSeed);
  EXPECT_EQ(back.daily, h.daily);
  EXPECT_EQ(back.randomState, h.randomState);
  EXPECT_EQ(back.catches, 2.5f);
  EXPECT_EQ(back.difficulty, "hard");
  EXPECT_EQ(back.width, 1920);
  EXPECT_TRUE(back.testKeys);
  ASSERT_TRUE(back.clock);
  // Bit for bit: a wait that rounds differently replays differently.
  EXPECT_EQ(back.clock->gameTime, h.clock->gameTime);
  EXPECT_EQ(back.clock->realTime, h.clock->realTime);
  EXPECT_EQ(back.clock->fixedTime, h.clock->fixedTime);
  EXPECT_EQ(back.clock->frameCount, 17986);
}

TEST(RunHeader, RefusesLinesItCannotReadWithTheLine) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"# run scene 3\n", "line 1: '# run scene' is 1 or 2"},
      {"# x\n# run maze-seed 99999999999\n", "line 2: '# run maze-seed'"},
      {"# run random-state 0 0 0 0\n", "cannot be all zero"},
      {"# run random-state 1 2 3\n", "four hexadecimal"},
      {"# run difficulty nightmare\n", "practice, easy, normal or hard"},
      {"# run window 10 10\n", "from 64 to 16384"},
      {"# run test-keys maybe\n", "on or off"},
      {"# run clock 5 0x1p+0 nan 0 1\n", "bad time"},
      {"# run catches -1\n", "a count"},
  };
  for (const Case& c : cases) {
    app::RunHeader h;
    std::string error;
    EXPECT_FALSE(app::ParseRunHeader(c.text, h, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
  // Comments that are not run lines, and keys of a later program, are left alone.
  app::RunHeader h;
  std::string error;
  EXPECT_TRUE(app::ParseRunHeader("# a comment\n# run colour blue\n# running late\n", h, error)) << error;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  char buffer[512];
  while (p && std::fgets(buffer, sizeof buffer, p)) out += buffer;
  if (p) ::pclose(p);
  return out;
}

TEST(LevelRun, ALevelStartedAgainMidProgramReplaysFromItsOwnStart) {
  // The house is started again from the pause screen at frame 330
  // (Escape, Down twice to Restart, Enter), paused, mid-program; the bot
  // then plays the new run. The first start-up seed of a few with which
  // the bot escapes that run is the one used.
  TempDir dir("maze-level-run");
  {
    std::ofstream restart(dir / "restart.txt");
    restart << "300 key down Escape\n301 key up Escape\n310 key down Down\n311 key up Down\n"
               "320 key down Down\n321 key up Down\n330 key down Return\n332 key up Return\n";
  }
  std::string input;
  int64_t escapeMs = 0;
  for (int seed : {3, 5, 12, 10}) {
    const std::string data = dir / ("data" + std::to_string(seed));
    Output(std::string(MAZE_GAME_PROGRAM) + " --headless --scene 2 --bot --ads off --seed " + std::to_string(seed) +
           " --frames 40000 --input " + (dir / "restart.txt") + " --data-dir " + data +
           " --leaderboard-url http://127.0.0.1:1 2>/dev/null");
    std::vector<OutboxRow> rows = ScoresOutbox(data + "/scores.db").All();
    if (rows.size() != 1) continue;
    nlohmann::json body = nlohmann::json::parse(rows[0].body);
    input = body["input"].get<std::string>();
    escapeMs = body["escape_ms"].get<int64_t>();
    break;
  }
  ASSERT_FALSE(input.empty()) << "the bot escaped with none of the seeds";
  app::RunHeader h;
  std::string error;
  ASSERT_TRUE(app::ParseRunHeader(input, h, error)) << error;
  ASSERT_TRUE(h.clock);
  EXPECT_GE(h.clock->frameCount, 332);
  // Started from the pause screen: the clock was creeping at the pause's scale.
  EXPECT_LT(h.clock->timeScale, 0.001f);
  {
    std::ofstream out(dir / "run.txt");
    out << input;
  }
  const std::string verdict = Output(std::string(MAZE_GAME_PROGRAM) + " --verify-run " + (dir / "run.txt") +
                                     " 2>/dev/null");
  EXPECT_NE(verdict.find("verify: escaped " + std::to_string(escapeMs) + " "), std::string::npos) << verdict;
}

}  // namespace
