#pragma once
// The level's interface, built from the game's widgets on the level's
// canvas (laid out for 1920 x 1080 and scaled to the window):
//
//   HUD (the level manager's group)
//     Lives           hearts for the catches the player can still take
//     Inventory       a candy icon that pulses (IconFX) and opens the row
//                     of five slots (the Inventory)
//     Pause Button    top right
//     Look Button     right half, left of the interact button; hidden
//     Interact Button bottom right, with the hold-to-open ring; hidden
//     Candy Pop-up, Empty Pop-up   the cabinets' messages; hidden
//   Pause Screen      dim over the greyed level, a panel with Resume,
//                     Settings, Restart, Main menu and Quit; the settings
//                     panel over it
//   Frame Rate        the readout, top left, when the setting is on
//   Jump Scare        the enemy's face close up, a sting, "CAUGHT"
//   Jump Scare Final  the same face, then how the run ended
//
// The player controller gets the interact and look buttons and the
// progress ring; the level manager its pause screen and scares. Escape
// pauses and resumes; on the pause screen Up and Down choose a button and
// Enter presses it.
#include <vector>

#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"

namespace engine {
class RectTransform;
class SceneObject;
class Transform;
}  // namespace engine
class GameManager;
class IconFX;
class Inventory;
class PlayerMovement;
class UIBar;
class UIButton;
class UIImage;

struct LevelScreens {
  UIButton* interactButton = nullptr;
  UIButton* lookButton = nullptr;
  UIBar* progress = nullptr;
  UIButton* pauseButton = nullptr;
  // The inventory on its icon and its slots, left to right; a touch on the
  // icon opens and closes the row.
  Inventory* inventory = nullptr;
  IconFX* inventoryIcon = nullptr;
  std::vector<engine::RectTransform*> inventorySlots;
  UIImage* candyPopUp = nullptr;
  UIImage* emptyPopUp = nullptr;
  engine::SceneObject* pauseScreen = nullptr;
  // Resume, Settings, Restart, Main menu, Quit.
  std::vector<UIButton*> pauseButtons;
  engine::SceneObject* jumpScare = nullptr;
  engine::SceneObject* jumpScareFinal = nullptr;
};

// `canvas` is the level's canvas object, `hud` the HUD group's object under
// it. Wires the player's buttons and the manager's screens.
LevelScreens BuildLevelScreens(engine::World& w, engine::SceneObject& canvas, engine::Transform& hud,
                               GameManager& gm, PlayerMovement& player, const LevelData& level);
