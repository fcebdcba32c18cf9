#pragma once
// The escape timer of a level: its display at the top of the HUD, its light
// (red until the lock opens, then green) over `glowAt` until there is an
// exit tagged "Exit" and over the exit from then on, and the escape time
// written on the end-game screen.
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Math.hpp"

class Timer;

Timer& BuildEscapeTimer(engine::World& world, engine::Transform& hud, engine::SceneObject& endGameScreen,
                        engine::Vec3 glowAt);

// The pause screen's line of the candies found and the time so far, under
// the panel's title.
void AddPauseInfo(engine::World& world, engine::SceneObject& pauseScreen);
