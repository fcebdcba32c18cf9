#pragma once
// Each level run's own recording, from the level's first frame, in the
// --record form: the events of the run with frames counted from the level's
// build, after comment lines "# run KEY VALUE" that say how the level
// started, so that `--verify-run` can start it the same way:
//
//   # run version 0.9.0              the program that played it
//   # run scene 2                    1 grown maze, 2 the house
//   # run maze-seed -1234            the grown maze's seed
//   # run daily 2027-01-02           a run of that day's maze
//   # run random-state 1a2b3c4d 5e6f7a8b 9c0d1e2f 3a4b5c6d
//   # run catches 2                  the stored catches at the start
//   # run difficulty normal
//   # run window 1280 720            the size pointer positions are in
//   # run test-keys off
//   # run clock 0 0x0p+0 0x0p+0 0x0p+0 0x1p+0   the world's clock at the build:
//                                  frame count, game, real and fixed-step
//                                  time and time scale (exact, hex floats);
//                                  a level reloaded mid-program starts at a
//                                  later time, and waits round by it
//
// The escape's score and whether the player dropped through the exit are
// not in it: a replay finds them out.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/InputScript.hpp"

namespace app {

struct RunHeader {
  std::string version;
  int scene = -1;
  std::optional<int32_t> mazeSeed;
  std::string daily;  // YYYY-MM-DD, or empty
  std::optional<std::array<uint32_t, 4>> randomState;
  float catches = 0;
  std::string difficulty = "normal";
  int width = 1280;
  int height = 720;
  bool testKeys = false;
  struct ClockAt {
    int64_t frameCount = 0;
    double gameTime = 0, realTime = 0, fixedTime = 0;
    float timeScale = 1;
  };
  std::optional<ClockAt> clock;
};

// The "# run" lines of a recording. False with "line N: reason" in `error`
// for a line that starts "# run" and cannot be read.
bool ParseRunHeader(const std::string& text, RunHeader& out, std::string& error);
std::string FormatRunHeader(const RunHeader& header);

class LevelRunRecorder {
 public:
  // A level is being built: a new recording starts, its frame 1 the next
  // frame the world steps (`worldFrame` is the frame count now).
  void Begin(const RunHeader& header, int64_t worldFrame);
  // Left the level (another scene is built): nothing more is recorded.
  void End() { active_ = false; }
  bool Active() const { return active_; }
  // Records an event stamped with the world's frame.
  void Observe(const engine::WindowEvent& event);
  RunHeader& Header() { return header_; }
  // The recording so far, header first.
  std::string Text() const;

 private:
  bool active_ = false;
  int64_t base_ = 0;
  RunHeader header_;
  std::string events_;
};

}  // namespace app
