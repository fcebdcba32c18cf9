#pragma once
// What follows the enemy's catch in a level: the jump scare holds for a
// moment of real time, then the level manager respawns the player and the
// enemy and the scare is taken down; after the last life the final screen
// holds a little longer and the level starts over.
//
// Sits on the level manager's object and owns nothing. It watches the
// player's IsCatched, so it works whoever made the catch.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

class GameManager;

class CatchAftermath : public engine::Component {
 public:
  engine::Ref<GameManager> manager;
  float scareSeconds = 2;  // real time, so a paused or slowed game still moves on
  float finalSeconds = 5;  // the face, then long enough to read how the run ended

  void Update() override;

 private:
  engine::Routine AfterCatch();

  bool handling_ = false;
};
