#pragma once
// The HUD's joystick: a touch area over the left half of the screen that
// carries the MovePad and the KeyboardJoystick, the ring (an Image of the
// "ring" sprite, shown only while held) and the knob (a "circle" Image,
// child of the ring and anchored at its centre). An empty "Rest Point"
// in the lower left of the area is where the arrow keys press.
//
// The objects are made under `canvas` (the HUD, or the canvas itself), whose
// rectangle is also the plane the pad turns screen points into.
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"
#include "game/player/MovePad.hpp"

MovePad& BuildJoystick(engine::World& world, engine::Transform& canvas, const MovePadValues& values = {});
