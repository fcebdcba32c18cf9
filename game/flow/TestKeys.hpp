#pragma once
// The keys kept for testing: Space reloads the level, P deals every candy,
// S spins and F flips the lock's candies, O opens the exit door, D kicks the
// camera. They act only in a run started with --test-keys (enabled below);
// otherwise they are a player's keys like any other (W, A, S and D walk).
//
// An escape helped by one is no fair time: once a test key has acted, the
// run reports no score, and the log says so the first time.
#include "engine/input/Input.hpp"

class TestKeys {
 public:
  // Set once by the program (or a test) before the first scene.
  static inline bool enabled = false;

  // True when test keys are on and `key` went down this frame; marks the
  // run as helped.
  static bool Pressed(engine::Key key);
  // A test key acted in this run.
  static bool Used() { return used_; }
  // Forgets a use: a new run in the same process (tests).
  static void Reset() { used_ = false; }

 private:
  static inline bool used_ = false;
};
