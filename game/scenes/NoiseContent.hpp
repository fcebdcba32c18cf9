#pragma once
// The level's pool of noise waves:
//
//   Noize Vizualisator   NoizeVizualisator
//   └─ Noize Wave i      NoizeWave, inactive until a noise takes it
//      └─ Ring           a flat pale ring, unlit so it reads in the dark
//         └─ Trigger     sphere of radius 1, tagged "Noize", ignore-raycast
//
// The ring's outer radius and the trigger's radius are 1, so a wave's reach
// is its noise distance x volume. The ring sits a little above its wave's
// origin, which lies on the floor, so the two never fight for the same
// depth.
#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"

class NoizeVizualisator;

NoizeVizualisator& BuildNoizeVizualisator(engine::World& world, const NoizeVizualisatorValues& values);
