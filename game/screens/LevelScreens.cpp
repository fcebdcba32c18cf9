/*
 * Assembles a level's interface by passing one LevelScreens struct through the builders, then
 * hands the finished parts to the player and the game manager. The struct's pointers start out
 * null and are filled in on the way, so the wiring has to come after the building.
 */
#include "game/screens/LevelScreens.hpp"

#include "engine/ui/Canvas.hpp"
#include "game/screens/CatchScreens.hpp"
#include "game/screens/HudContent.hpp"
#include "game/screens/ItemPopUps.hpp"
#include "game/screens/PauseScreen.hpp"
#include "game/screens/SettingsPanel.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIButton.hpp"

LevelScreens BuildLevelScreens(engine::World& w, engine::SceneObject& canvas, engine::Transform& hud,
                               GameManager& gm, PlayerMovement& player, const LevelData& level) {
  // Fit the height: on a phone wider than 16:9 the screens keep their size
  // and the corners move apart, instead of everything shrinking.
  canvas.GetComponent<engine::Canvas>()->matchWidthOrHeight = 1;

  LevelScreens screens;
  BuildHud(w, hud, gm, screens);
  BuildItemPopUps(w, hud, screens);
  BuildPauseScreen(w, canvas, gm, screens);
  BuildCatchScreens(w, canvas.transform(), gm, level, screens);
  AddSettingsApplier(w, canvas.transform());

  // These lines dereference without a check: a builder that leaves one of the six pointers null
  // breaks the level here, at load.
  player.interactButton = *screens.interactButton;
  player.lookButton = *screens.lookButton;
  player.progress = *screens.progress;
  gm.pauseScreen = *screens.pauseScreen;
  gm.jumpScare = *screens.jumpScare;
  gm.jumpScareFinal = *screens.jumpScareFinal;
  return screens;
}
