/*
 * Owns the SDL window, its OpenGL context and the gamepads, and feeds the player's input to a
 * World. In each frame PumpEvents empties SDL's event queue before the world steps, and Deliver
 * stamps each resulting WindowEvent with its frame, shows it to the observer and queues it in the
 * InputSystem; Present then shows the picture and waits out the rest of the frame. The window has
 * two sizes, one in the units of mouse events and one in drawn pixels: UpdateDrawableSize reads
 * both together and ToDrawable converts between them. With no window the same calls still work,
 * but no SDL events are read and nothing is shown.
 */
#include "engine/platform/Platform.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/GraphicsDevice.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {
namespace {

// Seconds from an arbitrary start, so only differences mean anything. The steady clock does not
// jump when the system time is set, which would make Present sleep too long or not at all.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Goes by the symbol the keyboard layout gives, not by the key's place on the board. The three
// ranges need unbroken runs both in SDL's codes and in Key: SDLK_c is 2 after SDLK_a and becomes
// Key::A + 2.
Key KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    // PumpEvents drops these, so keys without a Key value reach neither the observer nor the game.
    default: return Key::Unknown;
  }
}

}  // namespace

// The parameter is empty after the move, so everything below reads options_.
Platform::Platform(PlatformOptions options) : options_(std::move(options)) {
  // At least 1 each, because ToDrawable divides by the window's size. Without a window these
  // requested sizes remain the ones the world is told.
  drawableWidth_ = windowWidth_ = std::max(1, options_.width);
  drawableHeight_ = windowHeight_ = std::max(1, options_.height);
  if (options_.headless) return;
  // SDL picks its video driver when the video subsystem starts, so the hint has to be set before
  // OpenWindow.
  if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (!OpenWindow()) Log::Warning("No display could be opened; running headless");
}

// A failure after the window exists destroys it again and leaves window_ null, which the other
// methods take to mean headless. The video subsystem is left to the destructor, which looks at
// videoInitialised_.
bool Platform::OpenWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Debug(std::string("Platform: no video: ") + SDL_GetError());
    return false;
  }
  videoInitialised_ = true;
#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads these attributes when it creates the window and the context, so all of them are set
  // before either; later changes would not affect this window.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // High DPI lets the drawable hold more pixels than the window has units, for example 2560x1440
  // in a window of 1280x720. This is why the two sizes are kept apart.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The drawable size still equals the requested window size here; UpdateDrawableSize replaces it
  // with the real one further down.
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             drawableWidth_, drawableHeight_, flags);
  if (!window_) {
    Log::Debug(std::string("Platform: no window: ") + SDL_GetError());
    return false;
  }
  fullscreen_ = options_.fullscreen;
  SDL_GLContext context = SDL_GL_CreateContext(window_);
  if (!context) {
    Log::Warning(std::string("Platform: no OpenGL 3.3 context: ") + SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  // OpenGL calls act on the current context, so this comes before Attach.
  SDL_GL_MakeCurrent(window_, context);
  if (!GraphicsDevice::Attach()) {
    // context_ is not set yet, so the destructor will neither call Detach nor delete the context;
    // it has to go here.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  context_ = context;
  // Direct devices are touched on the picture itself; trackpads, which SDL also lists as touch
  // devices, do not count as a touch screen.
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
    if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) touchScreen_ = true;
  }
  // Pads are a bonus: the game plays on without them.
  padsInitialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!padsInitialised_) Log::Debug(std::string("Platform: no gamepads: ") + SDL_GetError());
  // SDL returns 0 when it accepts the interval. If vsync is refused or not wanted, it is turned
  // off outright, since a driver's default may be on.
  vsyncOn_ = options_.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsyncOn_) SDL_GL_SetSwapInterval(0);
  UpdateDrawableSize();
  // The pacing in Present counts from here, so the time spent opening the window is not taken for
  // lateness.
  nextFrameTime_ = Now();
  Log::Debug("Platform: window " + std::to_string(drawableWidth_) + "x" + std::to_string(drawableHeight_) +
             ", " + GraphicsDevice::Description());
  return true;
}

// Takes things down in the reverse of the order they were made: pads before their subsystem,
// graphics objects while the context lives, the context before its window. Each step tests its own
// flag or pointer, so an OpenWindow that stopped halfway is undone correctly too.
Platform::~Platform() {
  while (!pads_.empty()) ClosePad(pads_.size() - 1, nullptr);
  if (padsInitialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (context_) {
    GraphicsDevice::Detach();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Reads both sizes in one go so that the scale in ToDrawable never mixes an old size with a new
// one.
void Platform::UpdateDrawableSize() {
  if (!window_) return;
  const int oldWidth = drawableWidth_, oldHeight = drawableHeight_;
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  // A size can come back as 0, as for a minimised window; 1 keeps the divisions in ToDrawable
  // valid.
  drawableWidth_ = std::max(1, drawableWidth_);
  drawableHeight_ = std::max(1, drawableHeight_);
  windowWidth_ = std::max(1, windowWidth_);
  windowHeight_ = std::max(1, windowHeight_);
  if (context_ && (drawableWidth_ != oldWidth || drawableHeight_ != oldHeight)) {
    Log::Debug("Platform: drawing at " + std::to_string(drawableWidth_) + "x" + std::to_string(drawableHeight_));
  }
}

// If SDL refuses the change, fullscreen_ keeps its old value, so the next toggle tries the same
// change again.
void Platform::SetFullscreen(bool value) {
  if (!window_ || value == fullscreen_) return;
  // The window's size before fullscreen is put back by hand on the way
  // out: with no window manager to answer, the system keeps the window at
  // one size while its own record says another.
  if (value) {
    // Taken before the switch, because UpdateDrawableSize overwrites windowWidth_ with the
    // fullscreen size. A 1280x720 window that fills a 1920x1080 desktop goes back to 1280x720.
    windowedWidth_ = windowWidth_;
    windowedHeight_ = windowHeight_;
  }
  if (SDL_SetWindowFullscreen(window_, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = value;
  if (!fullscreen_ && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  // Read at once, since F11 arrives in the middle of the event loop and the pointer events behind
  // it are converted with these sizes.
  UpdateDrawableSize();
}

// Call it before the world steps, as Deliver marks events for the coming frame. Returns false when
// the window was asked to close or the world wants to quit; the sizes are passed on even then.
bool Platform::PumpEvents(World& world) {
  InputSystem& input = world.GetSystem<InputSystem>();
  RenderSystem& render = world.GetSystem<RenderSystem>();
  if (window_) {
    using Kind = WindowEvent::Kind;
    // Mouse and finger events all go through here, so one test mutes both. The button and finger
    // states are still followed while muted.
    auto pointer = [&](Kind kind, float x, float y, int id) {
      WindowEvent e;
      e.kind = kind;
      e.position = Vec2{x, y};
      e.pointerId = id;
      if (!options_.ignoreWindowInput) Deliver(e, world);
    };
    // Fingers come in fractions of the window.
    auto finger = [&](Kind kind, const SDL_TouchFingerEvent& f, int id) {
      // A finger at 0.5 across a window 1280 wide becomes 640, the same units as the mouse.
      pointer(kind, f.x * static_cast<float>(windowWidth_), f.y * static_cast<float>(windowHeight_), id);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            UpdateDrawableSize();
          }
          if (e.window.event == SDL_WINDOWEVENT_LEAVE) input.SetHoverPosition(std::nullopt);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          // The system repeats a held key; the game gets one down and one up.
          if (e.key.repeat) break;
          WindowEvent k;
          k.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
          k.key = KeyFromSdl(e.key.keysym.sym);
          if (k.key != Key::Unknown && !options_.ignoreWindowInput) Deliver(k, world);
          break;
        }
        // Mouse events that SDL makes up from touches are skipped: the
        // finger itself is reported below. The mouse shares pointer 0 with
        // the first finger, so it waits while that finger is down.
        case SDL_MOUSEBUTTONDOWN:
          // Only a press that passes all these tests sets mouseDown_, and motion and release look
          // at that flag. So a press that was ignored, because a finger held pointer 0, has no
          // stray release later.
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown_[0] &&
              !mouseDown_) {
            mouseDown_ = true;
            pointer(Kind::PointerDown, static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0);
          }
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
            pointer(Kind::PointerMove, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), 0);
          } else if (e.motion.which != SDL_TOUCH_MOUSEID) {
            // Motion without the button held only moves the hover position. It is not a
            // WindowEvent, so the observer does not see it.
            input.SetHoverPosition(ToDrawable({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            pointer(Kind::PointerUp, static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0);
          }
          break;
        case SDL_FINGERDOWN: {
          input.SetTouchScreen(true);
          input.SetHoverPosition(std::nullopt);
          const auto id = static_cast<long long>(e.tfinger.fingerId);
          if (PointerOfFinger(id) >= 0) break;
          // Takes the lowest free pointer, from 1 up while the mouse holds 0. When all are taken
          // the finger gets none, and its later motion and release are dropped because
          // PointerOfFinger finds nothing.
          for (int p = mouseDown_ ? 1 : 0; p < kPointerCount; ++p) {
            if (fingerDown_[p]) continue;
            fingerDown_[p] = true;
            fingerOf_[p] = id;
            finger(Kind::PointerDown, e.tfinger, p);
            break;
          }
          break;
        }
        case SDL_FINGERMOTION: {
          const int p = PointerOfFinger(static_cast<long long>(e.tfinger.fingerId));
          if (p >= 0) finger(Kind::PointerMove, e.tfinger, p);
          break;
        }
        case SDL_FINGERUP: {
          const int p = PointerOfFinger(static_cast<long long>(e.tfinger.fingerId));
          if (p >= 0) {
            fingerDown_[p] = false;
            finger(Kind::PointerUp, e.tfinger, p);
          }
          break;
        }
        // For this event `which` is an index into the list of devices; in the other controller
        // events it is the instance id, which is what pads_ is searched by.
        case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
          for (std::size_t i = 0; i < pads_.size(); ++i) {
            if (pads_[i].instanceId == e.cdevice.which) {
              ClosePad(i, &world);
              // ClosePad erases from pads_, so the loop must not go on with its old index;
              // instance ids are unique, and one match is enough.
              break;
            }
          }
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
          // SDL's button number is used directly as a PadButton and as an index into held, so the
          // two numberings must agree. The same holds for axes below.
          if (e.cbutton.button >= static_cast<int>(PadButton::Count)) break;
          const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
          for (Pad& pad : pads_) {
            if (pad.instanceId != e.cbutton.which) continue;
            bool& held = pad.held[e.cbutton.button];
            // Only changes are passed on, and held remembers them so that ClosePad knows what to
            // release.
            if (held == down) break;
            held = down;
            WindowEvent b;
            b.kind = down ? Kind::PadButtonDown : Kind::PadButtonUp;
            b.padButton = static_cast<PadButton>(e.cbutton.button);
            Deliver(b, world);
            break;
          }
          break;
        }
        case SDL_CONTROLLERAXISMOTION: {
          if (e.caxis.axis >= static_cast<int>(PadAxis::Count)) break;
          const auto axis = static_cast<PadAxis>(e.caxis.axis);
          const bool trigger = axis == PadAxis::TriggerLeft || axis == PadAxis::TriggerRight;
          // Raw values run from -32768 to 32767, so full left gives about -1.00003 and is clamped
          // to -1. That also keeps a recorded value within the range ParseInputScript accepts.
          const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, trigger ? 0.0f : -1.0f, 1.0f);
          for (Pad& pad : pads_) {
            if (pad.instanceId != e.caxis.which) continue;
            if (pad.axes[e.caxis.axis] == v) break;
            pad.axes[e.caxis.axis] = v;
            WindowEvent a;
            a.kind = Kind::PadAxis;
            a.padAxis = axis;
            a.value = v;
            Deliver(a, world);
            break;
          }
          break;
        }
        default: break;
      }
    }
    // Read every frame, not only on a resize event: a change of mode
    // (F11) may settle frames later, or with no event at all when no
    // window manager answers, and a stale size draws the picture into a
    // corner of the window.
    UpdateDrawableSize();
  }
  // Repeated in each call, so a world passed in for the first time learns it as well.
  if (touchScreen_) input.SetTouchScreen(true);
  input.SetScreenSize({static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_)});
  render.SetScreenSize(drawableWidth_, drawableHeight_);
  return !quit_ && !world.QuitRequested();
}

// Works on its own copy of the event, as it fills in the frame. The count is of frames already
// begun, so before the first step it is 0 and the event gets frame 1, the first frame of an input
// script.
void Platform::Deliver(WindowEvent event, World& world) {
  event.frame = world.clock().frameCount + 1;
  // The observer gets the position before ToDrawable, in window pixels from the top-left, which
  // are the units of the input file.
  if (options_.eventObserver) options_.eventObserver(event);
  InputSystem& input = world.GetSystem<InputSystem>();
  using Kind = WindowEvent::Kind;
  if (event.IsPad()) {
    if (event.kind == Kind::PadAxis) {
      input.QueuePadAxis(event.padAxis, event.value);
    } else {
      input.QueuePadButton(event.padButton, event.kind == Kind::PadButtonDown);
    }
    return;
  }
  if (event.IsKey()) {
    const bool down = event.kind == Kind::KeyDown;
    // F11 switches the window and is still queued below, so the game sees the key too.
    if (event.key == Key::F11 && down) SetFullscreen(!fullscreen_);
    input.QueueKey(event.key, down);
    return;
  }
  const Vec2 pixels = ToDrawable(event.position);
  const auto type = event.kind == Kind::PointerDown ? PointerEvent::Type::Press
                    : event.kind == Kind::PointerMove ? PointerEvent::Type::Move
                                                      : PointerEvent::Type::Release;
  input.QueuePointer({type, pixels, event.pointerId});
}

// Scales to drawn pixels and turns Y over, from down from the top to up from the bottom. With a
// 1280x720 window and a 2560x1440 drawable, (320, 500) becomes (640, 1440 - 1000) = (640, 440).
Vec2 Platform::ToDrawable(Vec2 window) const {
  const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
  const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
  return {window.x * sx, static_cast<float>(drawableHeight_) - window.y * sy};
}

// An index is good only for this moment, as it shifts when devices come and go; the instance id
// read below stays with the pad while it is connected.
void Platform::OpenPad(int deviceIndex) {
  if (!padsInitialised_ || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warning(std::string("gamepad could not be opened: ") + SDL_GetError());
    return;
  }
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (const Pad& pad : pads_) {
    // SDL tells of pads present at start-up both ways.
    if (pad.instanceId == id) {
      // SDL counts how often a controller is opened, so this undoes only the second open and the
      // pad in the list keeps working.
      SDL_GameControllerClose(c);
      return;
    }
  }
  Pad pad;
  pad.controller = c;
  pad.instanceId = id;
  pads_.push_back(pad);
  const char* name = SDL_GameControllerName(c);
  Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

// The pad is copied and taken off the list before any event goes out, so whatever Deliver sets off
// finds it already gone. Indices behind it move down by one. With no world, as in the destructor,
// nothing is released or logged.
void Platform::ClosePad(std::size_t index, World* world) {
  Pad pad = pads_[index];
  pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(index));
  if (world) {
    // Nothing stays held by a pad that is gone.
    for (std::size_t b = 0; b < pad.held.size(); ++b) {
      if (!pad.held[b]) continue;
      WindowEvent e;
      e.kind = WindowEvent::Kind::PadButtonUp;
      e.padButton = static_cast<PadButton>(b);
      Deliver(e, *world);
    }
    for (std::size_t a = 0; a < pad.axes.size(); ++a) {
      if (pad.axes[a] == 0) continue;
      WindowEvent e;
      e.kind = WindowEvent::Kind::PadAxis;
      e.padAxis = static_cast<PadAxis>(a);
      // The value was left at its default of 0, so this puts the stick or trigger back to rest.
      Deliver(e, *world);
    }
    Log::Info("gamepad disconnected");
  }
  SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
}

// An id in fingerOf_ counts only while its fingerDown_ is set; a freed slot keeps its old id,
// which must not match. Returns -1 for a finger that has no pointer.
int Platform::PointerOfFinger(long long finger) const {
  for (int p = 0; p < kPointerCount; ++p) {
    if (fingerDown_[p] && fingerOf_[p] == finger) return p;
  }
  return -1;
}

void Platform::Present() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // There may be no current world, or one without a RenderSystem; the frame is then shown without
  // telling anyone.
  if (World* w = World::CurrentOrNull()) {
    if (auto* render = w->FindSystem<RenderSystem>()) render->FramePresented();
  }
  // Offscreen frames are watched by no one: no reason to wait.
  if (options_.offscreen || options_.maxFps <= 0) return;
  // Also when vsync is on: some drivers accept it and never wait.
  const double period = 1.0 / options_.maxFps;
  // Counted from the last deadline, not from now, so a sleep that runs 1 ms over is taken off the
  // next wait and the average rate holds. At 100 frames a second, with a deadline at 50 ms,
  // reaching this point at 55 ms means no wait and a next deadline at 60 ms; reaching it at 65 ms,
  // more than a period late, moves the deadline to 65 ms.
  nextFrameTime_ += period;
  double now = Now();
  if (now < nextFrameTime_) {
    std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameTime_ - now));
  } else if (now > nextFrameTime_ + period) {
    nextFrameTime_ = now;  // fell behind: start again rather than rush
  }
}

}  // namespace engine
