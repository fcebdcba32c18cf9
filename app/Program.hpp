#pragma once
// One run of the game: stored settings, the world, the first scene, and the
// frame loop (headless or in a window).
#include "app/Options.hpp"

namespace app {

// Exit codes: 0 done, 1 failed while running, 2 bad command line or data.
int Run(const Options& options);

}  // namespace app
