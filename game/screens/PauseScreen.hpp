#pragma once
// The pause screen of a level (see LevelScreens.hpp) and the keys that
// drive it: Escape pauses and resumes while the level is in play; on the
// screen Up and Down choose a button and Enter presses it, as a finger
// would (down on the key's press, up on its release).
#include "game/screens/LevelScreens.hpp"

// Fills the pause part of `screens`; the keys live on `canvas`, which is
// always active.
void BuildPauseScreen(engine::World& w, engine::SceneObject& canvas, GameManager& gm, LevelScreens& screens);
