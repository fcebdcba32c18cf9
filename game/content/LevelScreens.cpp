#include "game/content/LevelScreens.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/content/CatchScreens.hpp"
#include "game/content/HudContent.hpp"
#include "game/content/ItemPopUps.hpp"
#include "game/content/PauseScreen.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIButton.hpp"

namespace {

// The buttons' clicks and the screens' stings go through the shared pool.
// The first level of a run brings it; the pool keeps itself across loads
// and any later one removes itself.
void BuildSoundPool(engine::World& w) {
  if (SoundManager::instance) return;
  engine::SceneObject& o = w.CreateObject("Sound Manager");
  SoundManager& pool = o.AddComponent<SoundManager>();
  for (int i = 0; i < 6; ++i) {
    engine::AudioSource& s = o.AddComponent<engine::AudioSource>();
    // Interface sounds play on the pause screen too.
    s.ignoreListenerPause = true;
    pool.sources.push_back(s);
  }
}

}  // namespace

LevelScreens BuildLevelScreens(engine::World& w, engine::SceneObject& canvas, engine::Transform& hud,
                               GameManager& gm, PlayerMovement& player, const LevelData& level) {
  // Fit the height: on a phone wider than 16:9 the screens keep their size
  // and the corners move apart, instead of everything shrinking.
  canvas.GetComponent<engine::Canvas>()->matchWidthOrHeight = 1;
  BuildSoundPool(w);

  LevelScreens screens;
  BuildHud(w, hud, gm, screens);
  BuildItemPopUps(w, hud, screens);
  BuildPauseScreen(w, canvas, gm, screens);
  BuildCatchScreens(w, canvas.transform(), gm, level, screens);

  player.interactButton = *screens.interactButton;
  player.lookButton = *screens.lookButton;
  player.progress = *screens.progress;
  gm.pauseScreen = *screens.pauseScreen;
  gm.jumpScare = *screens.jumpScare;
  gm.jumpScareFinal = *screens.jumpScareFinal;
  return screens;
}
