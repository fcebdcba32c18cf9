#pragma once
// The leaderboards registered with the games service: one of escape times
// for each difficulty but Practice, whose escapes are not kept. Normal's is
// the board the game has always had.
#include <optional>
#include <string_view>

#include "game/flow/Difficulty.hpp"

struct LeaderboardIds {
  // Escape times, in milliseconds with the sub-second part dropped.
  static constexpr const char* leaderboard_leaderboard = "escape_time";
  static constexpr const char* easy = "escape_time_easy";
  static constexpr const char* hard = "escape_time_hard";

  // The board of `d`; none for Practice.
  static constexpr const char* ForDifficulty(Difficulty d) {
    switch (d) {
      case Difficulty::Practice: return nullptr;
      case Difficulty::Easy: return easy;
      case Difficulty::Normal: return leaderboard_leaderboard;
      case Difficulty::Hard: return hard;
    }
    return leaderboard_leaderboard;
  }
  // The difficulty whose board `id` is; none for another board.
  static constexpr std::optional<Difficulty> DifficultyOf(std::string_view id) {
    for (Difficulty d : kDifficulties) {
      if (const char* board = ForDifficulty(d); board && id == board) return d;
    }
    return std::nullopt;
  }
};
