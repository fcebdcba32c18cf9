#pragma once
// How hard a level plays. The values of each are level data
// (levels/difficulty.json, read by DifficultyFile.hpp); the one in play is
// the player's choice (game/flow/DifficultyChoice.hpp).
#include <array>
#include <optional>
#include <string_view>

enum class Difficulty { Practice, Easy, Normal, Hard };

inline constexpr std::array<Difficulty, 4> kDifficulties = {Difficulty::Practice, Difficulty::Easy,
                                                            Difficulty::Normal, Difficulty::Hard};

// "practice", "easy", "normal", "hard": the stored setting, the flag and
// the keys of the difficulty file.
const char* DifficultyName(Difficulty d);
// "Practice", "Easy", "Normal", "Hard": as the screens show it.
const char* DifficultyTitle(Difficulty d);
std::optional<Difficulty> ParseDifficulty(std::string_view name);
