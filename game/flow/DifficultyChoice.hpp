#pragma once
// The difficulty the next level is played at: the stored setting
// "difficulty" (practice, easy, normal or hard; normal when absent or not
// one of them), unless the program was started with --difficulty, which
// holds for that run. A level reads it as it loads; a change while a level
// runs takes effect at the next load.
#include <optional>

#include "game/flow/Difficulty.hpp"

inline constexpr const char* kDifficultyKey = "difficulty";

Difficulty CurrentDifficulty();
// The player's choice (the main menu, the settings panel): stored, and in
// force from the next level load on, over a --difficulty given at start.
// False when the store refused it; the choice still holds for this run.
bool ChooseDifficulty(Difficulty d);
// The program's --difficulty: held for the run, not stored.
void SetRunDifficulty(std::optional<Difficulty> d);
