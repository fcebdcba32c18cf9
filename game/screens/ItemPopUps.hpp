#pragma once
// The two messages an opened cabinet brings up (see LevelScreens.hpp): a
// found candy with its picture and description, and an empty cabinet.
// Both start hidden; the item manager shows and hides them.
#include "game/screens/LevelScreens.hpp"

void BuildItemPopUps(engine::World& w, engine::Transform& hud, LevelScreens& screens);
