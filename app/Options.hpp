#pragma once
// The program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<int64_t> frames;        // run this many frames, then exit 0
  std::optional<double> frameTime;      // fixed seconds per frame
  std::optional<int32_t> seed;          // seeds the shared generator at start-up
  std::optional<int32_t> mazeSeed;      // the seed a generated level uses
  std::string dataDir;                  // empty: the default data folder
  std::optional<int> scene;             // build index to start in
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::string dumpMaze;                 // write the finished maze here
  std::string dumpState;                // write the objects' state here at the end
  std::string screenshot;               // write a PNG of a frame here
  std::optional<int64_t> atFrame;       // the frame of the screenshot
  bool mute = false;
  bool debugDraw = false;
  bool bot = false;                     // an autoplay bot plays
  std::string botSkill = "expert";      // which: expert (reads the whole level) or novice
  bool stateHash = false;               // print the state's hash at the end
  bool testKeys = false;                // Space, P, S, F, O and D act (and the run reports no score)
  std::string levelFile;                // a level file instead of the built-in one
  std::string inputFile;                // input events played from this file
  std::string recordFile;               // the run's input events written here
  std::vector<std::string> setSettings; // KEY=VALUE, stored before the run
  std::vector<std::string> getSettings; // printed, then the program exits
  bool scores = false;                  // print the leaderboard, then exit
  std::vector<int64_t> reportScores;    // escape times to report, then exit
  std::string ads = "on";               // on, off (every load fails) or test (cards marked)
  std::string adsGameId;                // empty: the stored setting, else the build's
  bool version = false;                 // print the program's version and exit
  std::string leaderboardUrl;           // the online scores server for this run
  bool online = false;                  // --scores reads the online board
  std::string verifyRun;                // replay this level run and print its verdict
  std::string watch;                    // fetch a verified run and play it back
  bool daily = false;                   // play today's maze
  std::string difficulty;               // practice, easy, normal or hard; empty: the stored setting
};

// Fills `out` from the arguments (argv[0] excluded). On a bad flag or value
// returns false with the reason in `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

const char* Usage();

}  // namespace app
