// The grown level's maze through the program: several generation steps per
// wait grow the same maze from the same seed, and the shipped level grows
// its maze within five seconds at 60 frames a second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Options.hpp"
#include "app/Program.hpp"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MazeGrowthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/maze-growth-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the generated level for `frames` frames and returns the maze's
  // dump, or "" when it was not complete by then.
  std::string Grow(const std::string& levelFile, int64_t frames, int32_t seed) {
    app::Options o;
    o.headless = true;
    o.frames = frames;
    o.seed = seed;
    o.scene = 1;
    o.dataDir = dir_;
    o.levelFile = levelFile;
    o.logLevel = engine::LogLevel::Warning;
    o.dumpMaze = dir_ + "/maze.json";
    std::filesystem::remove(o.dumpMaze);
    testing::internal::CaptureStderr();
    int rc = app::Run(o);
    std::string err = testing::internal::GetCapturedStderr();
    if (rc != 0) return "";
    return ReadAll(o.dumpMaze);
  }

  // The shipped grown level with `stepsPerFrame` set to `steps`.
  std::string LevelWithSteps(int steps) {
    nlohmann::json level = nlohmann::json::parse(ReadAll("levels/generated.json"));
    level["components"]["Maze"]["stepsPerFrame"] = steps;
    std::string path = dir_ + "/steps" + std::to_string(steps) + ".json";
    std::ofstream(path) << level.dump();
    return path;
  }

  std::string dir_;
};

TEST_F(MazeGrowthTest, MoreStepsPerFrameGrowTheSameMazeFromTheSameSeed) {
  for (int32_t seed : {7, -123456}) {
    std::string one = Grow(LevelWithSteps(1), 1400, seed);
    std::string five = Grow(LevelWithSteps(5), 1400, seed);
    std::string seven = Grow(LevelWithSteps(7), 1400, seed);
    ASSERT_FALSE(one.empty()) << "one step per frame grows a 20 x 20 maze in 1,240 frames";
    EXPECT_EQ(five, one) << seed;
    EXPECT_EQ(seven, one) << seed;
    EXPECT_EQ(nlohmann::json::parse(one)["cells"].size(), 400u);
  }
  // A step per wait keeps the old pace: 1,240 steps after the first.
  EXPECT_TRUE(Grow(LevelWithSteps(1), 1239, 7).empty());
  EXPECT_FALSE(Grow(LevelWithSteps(1), 1241, 7).empty());
  EXPECT_TRUE(Grow(LevelWithSteps(5), 247, 7).empty());
  EXPECT_FALSE(Grow(LevelWithSteps(5), 249, 7).empty());
}

TEST_F(MazeGrowthTest, TheShippedLevelGrowsAtLeastTwentyByTwentyWithinFiveSeconds) {
  std::string dump = Grow("levels/generated.json", 5 * 60, 7);
  ASSERT_FALSE(dump.empty()) << "not complete after 300 frames";
  nlohmann::json maze = nlohmann::json::parse(dump);
  EXPECT_GE(maze["size"][0].get<int>(), 20);
  EXPECT_GE(maze["size"][1].get<int>(), 20);
}

}  // namespace
