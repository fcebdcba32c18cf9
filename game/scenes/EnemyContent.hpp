#pragma once
// The enemy as the levels carry it.
//
//   Enemy             RipperAI, NavMeshAgent, Animator, capsule collider;
//   │                 tag "Enemy", layer Enemy; the feet at the origin
//   ├─ Visual         a tall, thin, black figure: body, hunched head and
//   │                 long arms hanging to the knees, all within the
//   │                 agent's radius so that no part enters a wall
//   │  └─ Eyes        two faint red points; the transform is the origin and
//   │                 forward axis of the line of sight
//   │     └─ Eye Glow a small red light on the floor before the figure
//   ├─ Laugh Source   the laughs
//   └─ Music Source   the chase music
//
// Sound: the enemy itself is silent while it patrols; what the player hears
// of it is the doors it opens (their volume falls with its distance to the
// player). Its two sources wait for the laughs and the chase music.
//
// The object is built inactive: it enters the level once the maze is
// complete, in a room other than the player's (see ReleaseEnemy).
#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"

class RipperAI;

// Builds the enemy, inactive, with the level's values.
RipperAI& BuildEnemy(engine::World& world, const LevelData& level);

// Waits for the maze to be complete and the player to have control, then
// puts the enemy in a random cell of a room other than the player's and
// activates it; gone after that.
class ReleaseEnemy : public engine::Component {
 public:
  engine::Ref<RipperAI> enemy;
  void Update() override;
};
