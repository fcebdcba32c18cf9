#pragma once
// What the "You escaped" screen offers: Play again, the leaderboard and the
// main menu, in a row near its foot. A finger or the mouse presses them;
// Left/Up and Right/Down (keys or D-pad) choose one, Enter or A presses it,
// Escape or B goes back to the main menu. While the leaderboard is open,
// Escape or Enter closes it and the screen's keys wait.
#include <vector>

#include "engine/core/World.hpp"

class GameManager;
class LeaderboardPanel;
class UIButton;

struct EndGameButtons {
  // Play again, Leaderboard, Main menu, left to right.
  std::vector<UIButton*> buttons;
};

EndGameButtons BuildEndGameButtons(engine::World& world, engine::SceneObject& endGameScreen, GameManager& manager,
                                   LeaderboardPanel& leaderboard);
