#pragma once
// What a player submits: one escape, with the input that made it, and the
// checks it must pass before it is queued for a replay.
#include <cstdint>
#include <ctime>
#include <string>

namespace scores {

struct Limits {
  std::size_t maxBody = 6u << 20;        // bytes of one request body
  std::size_t maxInput = 4u << 20;       // bytes of one recording
  int64_t maxEscapeMs = 4 * 3600 * 1000; // four hours: longer is no escape
};

struct RunSubmission {
  std::string player;
  std::string level;       // "house", "maze" or "daily"
  int32_t seed = 0;        // the maze seed (maze and daily)
  std::string date;        // YYYY-MM-DD (daily)
  std::string difficulty = "normal";
  std::string version;
  std::string input;       // the run's input recording
  int64_t escapeMs = 0;    // the claimed escape time
  std::string clientKey;   // the sender's own key: a second post with it is the same run
};

// Reads and checks a JSON body. `now` decides which days a daily run may
// be for (the day before, of, and after now in UTC, for players whose
// midnight is not ours). False with the reason in `error`.
bool ParseSubmission(const std::string& body, const Limits& limits, std::time_t now, RunSubmission& out,
                     std::string& error);

// 1 to 24 characters: letters, digits, space, '_', '-', '.'; no space at
// either end. False with the reason.
bool ValidPlayerName(const std::string& name, std::string& why);

// The board a run goes on: "house.DIFFICULTY", "maze.SEED.DIFFICULTY" or
// "daily.YYYY-MM-DD.DIFFICULTY".
std::string BoardOf(const RunSubmission& run);
bool ValidBoardName(const std::string& board);

// A run id as the server makes them: 32 lowercase hex digits.
bool ValidRunId(const std::string& id);
std::string NewRunId();

bool ValidDifficulty(const std::string& d);
bool ValidDate(const std::string& date);

}  // namespace scores
