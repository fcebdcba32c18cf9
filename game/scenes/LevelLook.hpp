#pragma once
// How a level looks at night: the fog that sinks the far maze into the
// dark, the moonlight, the edge smoothing, and the post-processing with its
// owner.
//
//   Moonlight        a faint cold directional light
//   Post Processing  PostProcessVolume (a slightly bent picture) and
//                    PostProcessing, which greys it on the pause screen
//                    and clears the lens for close-ups
#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"

class PostProcessing;

PostProcessing& BuildLevelLook(engine::World& world, const LevelData& level);
