#include "app/StartupChecks.hpp"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

#ifdef __EMSCRIPTEN__

// In the browser the page's canvas is the window, and it is always there.
bool WindowCanOpen(std::string&) { return true; }

#else

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// SDL's drivers that draw where nobody sees it.
bool Invisible(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

bool WindowCanOpen(std::string& why) {
  // With nothing that answers, SDL falls back to its offscreen driver, which
  // "opens" a window no one sees: so only the displays the environment names
  // are tried (the Wayland client also prints a line of its own when asked
  // for a display that was never named).
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (Set(forced) && Invisible(forced)) {
    why = std::string("SDL_VIDEODRIVER=") + forced + " shows no window";
    return false;
  }
  if (!Set(forced)) {
    if (!Set(display) && !Set(wayland)) {
      why = "DISPLAY is not set";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, Set(wayland) && Set(display) ? "wayland,x11" : Set(wayland) ? "wayland" : "x11");
  }
  const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const std::string error = SDL_GetError();
  const bool visible = initialised && !Invisible(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
  // A display that answers stays open for the window that follows: opening
  // it twice costs a start-up a dozen milliseconds.
  if (initialised && !visible) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (visible) return true;
  if (Set(forced)) {
    why = std::string("SDL_VIDEODRIVER=") + forced + " opens no display";
  } else if (Set(display)) {
    why = std::string("no display answers at DISPLAY=") + display;
  } else {
    why = std::string("no display answers at WAYLAND_DISPLAY=") + wayland;
  }
  if (!error.empty()) why += " (" + error + ")";
  return false;
}

#endif

bool OutputWritable(const std::string& path, std::string& why) {
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    why = "is a folder";
    return false;
  }
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat fst;
  if (::stat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode)) {
    why = "cannot be written: there is no folder " + folder;
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    why = "cannot be written in folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    why = std::string("cannot be written: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace app
