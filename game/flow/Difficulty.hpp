#pragma once
// How hard a level plays. The values of each are level data
// (levels/difficulty.json, read by game/level/DifficultyFile.hpp); the one in play is
// the player's choice (DifficultyChoice.hpp).
#include <array>
#include <optional>
#include <string_view>

enum class Difficulty { Practice, Easy, Normal, Hard };

inline constexpr std::array<Difficulty, 4> kDifficulties = {Difficulty::Practice, Difficulty::Easy,
                                                            Difficulty::Normal, Difficulty::Hard};

// "practice", "easy", "normal", "hard": the stored setting, the flag and
// the keys of the difficulty file.
constexpr const char* DifficultyName(Difficulty d) {
  switch (d) {
    case Difficulty::Practice: return "practice";
    case Difficulty::Easy: return "easy";
    case Difficulty::Normal: return "normal";
    case Difficulty::Hard: return "hard";
  }
  return "normal";
}

// "Practice", "Easy", "Normal", "Hard": as the screens show it.
constexpr const char* DifficultyTitle(Difficulty d) {
  switch (d) {
    case Difficulty::Practice: return "Practice";
    case Difficulty::Easy: return "Easy";
    case Difficulty::Normal: return "Normal";
    case Difficulty::Hard: return "Hard";
  }
  return "Normal";
}

constexpr std::optional<Difficulty> ParseDifficulty(std::string_view name) {
  for (Difficulty d : kDifficulties) {
    if (name == DifficultyName(d)) return d;
  }
  return std::nullopt;
}
