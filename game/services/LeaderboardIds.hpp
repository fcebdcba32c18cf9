#pragma once
// The leaderboards registered with the games service.
struct LeaderboardIds {
  // Escape times, in milliseconds with the sub-second part dropped.
  static constexpr const char* leaderboard_leaderboard = "escape_time";
};
