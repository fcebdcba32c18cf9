#pragma once
// One replay of a submitted run: the game's own program, as a child process
// under limits, so that an input that misbehaves (loops, grows, crashes)
// takes down only its child.
//
// The child runs `GAME --verify-run FILE --difficulty D --scene N
// [--maze-seed S]`, with no
// stored settings, no window and no sound, in its own process group; it is
// killed with its group when its time is up, and by the kernel when its
// verifier dies. It may use `memoryBytes` of address space and write no
// files; what it prints is read up to 64 KiB.
#include <cstdint>
#include <string>

namespace scores {

struct ReplayLimits {
  int wallSeconds = 60;
  uint64_t memoryBytes = 4ull << 30;
};

struct ReplayResult {
  enum class Outcome { Escaped, NotEscaped, Failed };
  Outcome outcome = Outcome::Failed;
  int64_t escapeMs = 0;  // the score the replay reported (Escaped)
  int64_t frames = 0;    // frames the replay ran
  std::string why;       // Failed: what went wrong
};

// The replay of `recordingPath` by `game` for a level (house: scene 2;
// maze and daily: scene 1 with the seed) at a difficulty.
ReplayResult Replay(const std::string& game, const std::string& recordingPath, const std::string& level,
                    int32_t seed, const std::string& difficulty, const ReplayLimits& limits);

// Runs `game --version` and reads "maze-escape X.Y.Z"; empty when it does
// not answer so.
std::string GameVersion(const std::string& game);

// Reads the game's verdict line from what the replay printed.
ReplayResult ParseVerdict(const std::string& output);

}  // namespace scores
