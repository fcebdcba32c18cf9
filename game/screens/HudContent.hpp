#pragma once
// The heads-up display of a level, on the HUD group (see LevelScreens.hpp).
#include "game/screens/LevelScreens.hpp"

// Fills the HUD part of `screens`.
void BuildHud(engine::World& w, engine::Transform& hud, GameManager& gm, LevelScreens& screens);
