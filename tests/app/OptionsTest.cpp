/*
 * Checks the command line in two stages: ParseOptions alone, which fills an Options or returns
 * false with a message, and then app::Run called in-process with such an Options. Runs share state
 * only through the data folder, so each program test makes its own temporary path and removes it
 * at the end. Output is captured around Run, which lets the tests compare exact text as well as
 * the exit code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "engine/storage/SettingsStore.hpp"

using app::Options;
using app::ParseOptions;

TEST(OptionsTest, ReadsEveryKindOfValue) {
  Options o;
  std::string error;
  // Both spellings are mixed here, a separate word and an equals sign, and -7 must be taken as the
  // seed's value despite its leading dash. Frame 30 is accepted because a screenshot is asked for
  // and 30 lies within the 60 frames.
  ASSERT_TRUE(ParseOptions({"--headless", "--frames", "60", "--frame-time=0.05", "--seed", "-7", "--scene", "2",
                            "--log-level", "warning", "--data-dir", "/tmp/x", "--screenshot", "s.png",
                            "--at-frame", "30"},
                           o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 60);
  EXPECT_DOUBLE_EQ(*o.frameTime, 0.05);
  EXPECT_EQ(o.seed, -7);
  EXPECT_EQ(o.scene, 2);
  EXPECT_EQ(o.logLevel, engine::LogLevel::Warning);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.atFrame, 30);
}

TEST(OptionsTest, TheBotsSkillIsAnOptionalValue) {
  struct Case {
    std::vector<std::string> args;
    const char* skill;
    int64_t frames;  // a following flag is not taken for the skill
  } cases[] = {
      {{"--bot", "--frames", "5"}, "expert", 5},
      {{"--bot", "novice", "--frames", "6"}, "novice", 6},
      {{"--bot=novice", "--frames", "7"}, "novice", 7},
      {{"--frames", "8", "--bot", "expert"}, "expert", 8},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_TRUE(o.bot);
    EXPECT_EQ(o.botSkill, c.skill);
    EXPECT_EQ(o.frames, c.frames);
  }
}

TEST(OptionsTest, RefusesBadFlagsAndValuesWithAReason) {
  // The reason is only a fragment looked for in the message. A bad skill fails in two ways: after
  // an equals sign it is refused as a skill, but as a separate word it is left for the next option
  // and refused as unknown.
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--nope"}, "unknown option '--nope'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-1"}, "whole number"},
      {{"--seed", "99999999999"}, "whole number"},
      {{"--frame-time", "0"}, "seconds above 0"},
      {{"--frame-time", "nan"}, "seconds above 0"},
      {{"--log-level", "loud"}, "debug, info"},
      {{"--headless=yes"}, "takes no value"},
      {{"--at-frame", "5"}, "needs --screenshot"},
      {{"--screenshot", "a.png", "--frames", "3", "--at-frame", "5"}, "after the last frame"},
      {{"--set-setting", "novalue"}, "KEY=VALUE"},
      {{"--input="}, "--input expects a file"},
      {{"--record"}, "--record needs a value"},
      {{"--bot=clever"}, "--bot expects novice or expert, not 'clever'"},
      {{"--bot", "clever"}, "unknown option 'clever'"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ProgramTest, AStoredValueIsReadByTheNextRun) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/maze-app-XXXXXX";
  std::string dir = mkdtemp(pattern);
  Options first;
  first.dataDir = dir;
  first.headless = true;
  first.frames = 1;
  first.setSettings = {"catches=2.5"};
  EXPECT_EQ(app::Run(first), 0);
  engine::SettingsStore store(dir);
  EXPECT_FLOAT_EQ(store.GetFloat("catches"), 2.5f);
  std::filesystem::remove_all(dir);
}

TEST(ProgramTest, AnEscapeTimeThatCannotBeKeptIsNotSaidToBeReported) {
  // The data folder is a file: the scores can only live in memory.
  char pattern[] = "/tmp/maze-app-XXXXXX";
  // Only the file's existence matters, so the descriptor is closed at once; pattern now holds its
  // path.
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--data-dir", pattern, "--log-level", "none", "--report-score", "61000"}, o, error));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::Run(o), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("--report-score: not kept"));
  std::filesystem::remove(pattern);
}

TEST(ProgramTest, ReportedEscapeTimesAreListedByScoresBestFirst) {
  char pattern[] = "/tmp/maze-app-XXXXXX";
  std::string dir = mkdtemp(pattern);
  // Takes the arguments by value so it can append to them. The checks inside are EXPECT because
  // ASSERT cannot be used in a lambda that returns a value.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", dir, "--log-level", "none"});
    Options o;
    std::string error;
    EXPECT_TRUE(ParseOptions(args, o, error)) << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::Run(o), 0);
    return testing::internal::GetCapturedStdout();
  };
  EXPECT_EQ(run({"--scores"}), "No escape times yet.\n");
  // The slower time is reported first, so the sorted list below cannot come from the order of
  // reporting.
  EXPECT_EQ(run({"--set-setting", "playerName=Ann", "--report-score", "83000", "--report-score", "61000"}),
            "reported 83000\nreported 61000\n");
  run({"--set-setting", "playerName=Bob", "--report-score", "61000"});
  // Ann's name is set again because Bob's run stored his. Both 61000 ms times show as 01:01 and
  // share rank 1, so 83000 ms, or 01:23, is ranked 3.
  EXPECT_EQ(run({"--set-setting", "playerName=Ann", "--scores"}),
            "Best escape times\n"
            "  1.  01:01  Ann  <- your best\n"
            "  1.  01:01  Bob\n"
            "  3.  01:23  Ann\n");
  std::filesystem::remove_all(dir);
}
