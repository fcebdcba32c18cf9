#pragma once
// The main menu at build index 0: the title over a grown maze seen slowly
// from above in the dark, a column of buttons (Play, the level, the maze's
// seed, Leaderboard, Quit), the loading screen with its bar, the banner,
// the advertisement card, and the rating and update panels.
//
// Mouse, finger and keyboard: Up and Down choose a row, Left and Right the
// level, Enter presses; digits type the seed and Backspace takes one back;
// a finger types it on the pad that the seed's field opens. An empty seed
// grows a new maze every time.
#include "game/level/LevelFile.hpp"

inline constexpr int kMainMenuIndex = 0;

// `generated` gives the backdrop its maze.
void RegisterMenuScene(const LevelData& generated);
