#pragma once
// The program's window and devices: an SDL2 window with an OpenGL 3.3 core
// context (loaded through libepoxy), the frame clock, and the mouse, touch,
// keyboard and gamepads (SDL's game-controller layer: plugged in and out
// while the game runs) fed into the world's input system. The app's main loop is
//
//   Platform platform(options);
//   while (platform.PumpEvents(world)) { world.Step(); platform.Present(); }
//
// Headless (asked for, or when no display can be opened: said once in the
// log) there is no window and no context; PumpEvents only reports whether
// to go on and Present does nothing, so the world runs as fast as it steps.
// Offscreen mode makes a GL context with no display (SDL's offscreen video
// driver) for screenshots on machines without one.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.hpp"
#include "engine/platform/InputScript.hpp"

struct SDL_Window;

namespace engine {

class World;

struct PlatformOptions {
  std::string title = "Maze Escape";
  int width = 1280;
  int height = 720;
  bool headless = false;
  // Draw without a display (SDL_VIDEODRIVER=offscreen).
  bool offscreen = false;
  bool fullscreen = false;
  // Wait for the display's refresh; when that is not available, frames are
  // capped at maxFps instead.
  bool vsync = true;
  int maxFps = 60;
  // Sees every event delivered (see Deliver), stamped with the frame that
  // applies it: a recording.
  std::function<void(const WindowEvent&)> eventObserver;
  // The window's keys, mouse and fingers reach no one (watching a recorded
  // run, whose events come from a file); closing the window still ends it.
  bool ignoreWindowInput = false;
};

class Platform {
 public:
  explicit Platform(PlatformOptions options = {});
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  bool IsHeadless() const { return window_ == nullptr; }
  // A GL context exists and the render module is attached to it.
  bool CanDraw() const { return context_ != nullptr; }

  // Reads the window's events into the world's input system through
  // Deliver: keys; the mouse as pointer 0; each finger on a touch screen as
  // the lowest pointer id free when it lands (the first finger is 0, the
  // mouse's while it is not held), its own until it lifts. A finger SDL
  // reports landing twice lands once. Gamepads: buttons and axes in SDL's
  // names; a pad unplugged lets go of what it held. Then tells the world's input and
  // render systems the drawable size.
  // False once the window was closed or the world asked to quit.
  bool PumpEvents(World& world);

  // The one way an event reaches the game, from the window or from a file:
  // shown to the observer, F11 switches fullscreen, and the event is queued
  // for the next frame's input step, under its pointer id, with its position
  // turned from window pixels (top-left origin) into drawable pixels
  // (bottom-left origin, y up).
  // Headless, the window is the requested size (1280 x 720 by default).
  void Deliver(WindowEvent event, World& world);

  // Shows the frame just drawn and keeps the frame rate: vsync, or a sleep
  // up to the next 1/maxFps tick. Read a screenshot of the frame before this
  // (or set the current world's RenderSystem::keepFrameImage).
  void Present();

  // Drawable size in pixels (the requested size when headless).
  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }
  // Window size in the pixels events are given in (top-left origin).
  int WindowWidth() const { return windowWidth_; }
  int WindowHeight() const { return windowHeight_; }

  void SetFullscreen(bool value);
  bool IsFullscreen() const { return fullscreen_; }

  const PlatformOptions& options() const { return options_; }

 private:
  bool OpenWindow();
  // The pointer id of a finger that is down, or -1.
  int PointerOfFinger(long long finger) const;
  // Window pixels (origin top-left) to drawable pixels (origin bottom-left).
  Vec2 ToDrawable(Vec2 window) const;
  void UpdateDrawableSize();
  void OpenPad(int deviceIndex);
  // Lets go of what the pad held (an unplugged pad, the end of the run).
  void ClosePad(std::size_t index, World* world);

  // An open gamepad and what it holds, so that unplugging it releases that.
  struct Pad {
    void* controller = nullptr;  // SDL_GameController
    int32_t instanceId = -1;
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> held{};
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
  };

  PlatformOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInitialised_ = false;
  bool padsInitialised_ = false;
  std::vector<Pad> pads_;
  bool fullscreen_ = false;
  bool touchScreen_ = false;  // a direct touch device was found
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  bool vsyncOn_ = false;
  bool quit_ = false;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  // SDL's id of the finger acting as each pointer id, while it is down.
  std::array<long long, kPointerCount> fingerOf_{};
  std::array<bool, kPointerCount> fingerDown_{};
  bool mouseDown_ = false;
  double nextFrameTime_ = 0;
};

}  // namespace engine
