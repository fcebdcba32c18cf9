#pragma once
// Scene 3: the keyboard walk. A small maze grows from the shared generator,
// then the keyboard marker (Player) is put into its south-west cell and
// walked cell by cell with W A S D or the arrows, turned with Q and E. Only
// the room the marker stands in stays shown once it has moved; a camera
// looks down on the whole maze under a dim light.
//
// Its level values are its own, filled in code: it is a test bench for the
// maze's passages and rooms, not a level a player escapes from.
#include "game/level/LevelFile.hpp"

inline constexpr int kKeyboardSceneIndex = 3;

// The values the scene is built from.
LevelData KeyboardLevel();

// Registers the builder with the scene list.
void RegisterKeyboardScene();
