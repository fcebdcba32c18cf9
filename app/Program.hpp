#pragma once
// One run of the game: stored settings, the world, the first scene, and the
// frame loop (headless or in a window).
#include <memory>
#include <optional>

#include "app/Options.hpp"

namespace app {

// One run, driven a frame at a time from outside: by Run's loop, or by a
// browser's animation frames, which a program must return to between frames.
class Session {
 public:
  explicit Session(const Options& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Sets up the run; an exit code when it ends before its first frame.
  std::optional<int> Start();
  // Runs one frame; false once the run is over.
  bool Frame();
  // What the run ends with, once Frame has said it is over.
  int Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Exit codes: 0 done, 1 failed while running, 2 bad command line or data.
int Run(const Options& options);

}  // namespace app
