#pragma once
// The player as the levels carry it, and the main camera that follows it.
//
//   Player            PlayerMovement, CharacterController, Animator,
//   │                 FootSteps; tag "Player", layer Player; the feet at
//   │                 the origin
//   ├─ Pivot          tilted by the fall into the exit
//   │  └─ Visual      a small person: capsule body, head (the head bone),
//   │                 a lamp on the chest that shows the way it faces
//   ├─ PlayerHead     kept over the body at the head's height
//   │  └─ Head        trigger sphere tagged "Head", just above the capsule,
//   │                 so a line of sight reaches it before the capsule
//   ├─ Lantern        the warm light around the player
//   └─ Feet           the footsteps' audio source
//
// The controller's capsule (radius 0.15, height 0.55) walks the 0.9-unit
// gap between 0.1 walls with room to turn.
#include "engine/core/World.hpp"
#include "engine/math/Math.hpp"
#include "game/level/LevelFile.hpp"

class PlayerMovement;

// Builds the player standing at `feet` and the "Main Camera" following it,
// both with the level's values. The joystick is the caller's to set.
PlayerMovement& BuildPlayer(engine::World& world, engine::Vec3 feet, const LevelData& level);
