#pragma once
// Checks made before a run starts, so that a run that cannot do what it was
// asked fails at once with the reason, not at its end or never.
#include <string>

namespace app {

// True when a window can be opened: SDL finds a video device (a display
// that answers, not just a DISPLAY variable), and SDL's video is then left
// initialised for the window. Otherwise the reason.
bool WindowCanOpen(std::string& why);

// True when a file can be written at `path` now: its folder exists and is
// writable, and the path is not a folder nor a file that cannot be
// written. Nothing is created. Otherwise the reason.
bool OutputWritable(const std::string& path, std::string& why);

}  // namespace app
