#pragma once
// The leaderboard as the player reads it, in the panel and on the command
// line: the ten best escape times with ranks and names, the local user's
// own best marked, and their best below the list when it did not make it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/services/ScoresStore.hpp"

struct LeaderboardLine {
  int rank = 0;
  std::string time;    // "01:23"
  std::string player;  // control characters shown as '?'
  bool own = false;    // the local user's own best
};

struct LeaderboardTable {
  static constexpr int kShown = 10;

  std::vector<LeaderboardLine> best;
  // The local user's best when it is not among `best`.
  std::optional<LeaderboardLine> ownBelow;

  static LeaderboardTable Read(const ScoresStore& store, const std::string& leaderboard,
                               const std::string& player);
  // One line a row, with a heading; a line saying so when there is nothing.
  std::string ToText() const;
};
