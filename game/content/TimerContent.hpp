#pragma once
// The escape timer of a level: its display at the top of the HUD, the red
// light it keeps over `glowAt` (the way out) until the lock opens and it
// turns green, and the escape time written on the end-game screen.
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Math.hpp"

class Timer;

Timer& BuildEscapeTimer(engine::World& world, engine::Transform& hud, engine::SceneObject& endGameScreen,
                        engine::Vec3 glowAt);
