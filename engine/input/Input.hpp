#pragma once
// Keyboard, pointer and gamepad input. Devices (the window), tests and replays queue
// events; the input system applies them in step 4 of the next frame, so key
// edges ("went down in this frame") hold for exactly one frame and every
// component of a frame sees the same state.
//
// Pointer positions are in screen pixels with the origin at the bottom-left
// corner and y up. The mouse is a single touch pointer (id 0); on a touch
// screen each finger down has its own id from 0 to kPointerCount - 1, the
// lowest free one when it lands (so the first finger is pointer 0), freed
// when it lifts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/WorldSystem.hpp"
#include "engine/math/Math.hpp"

namespace engine {

enum class Key : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Escape, Enter, Backspace, Tab,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// "a", "space", "left", "f11", ... ; Key::Unknown for anything else.
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);

// A gamepad's buttons and axes in SDL's game-controller layout and order
// (the standard mapping: A at the bottom of the four, B on the right).
enum class PadButton : int {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
  Count
};
// Sticks from -1 to 1 (x right, y down, as SDL has them); triggers 0 to 1.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// SDL's names: "a", "start", "dpup", ...; "leftx", "lefttrigger", ... .
// Count for a name of none.
const char* PadButtonName(PadButton button);
PadButton PadButtonFromName(std::string_view name);
const char* PadAxisName(PadAxis axis);
PadAxis PadAxisFromName(std::string_view name);

// Fingers followed at once; more than this on the glass are ignored.
inline constexpr int kPointerCount = 10;

struct PointerEvent {
  enum class Type { Press, Move, Release };
  Type type = Type::Press;
  Vec2 position{0, 0};
  int pointerId = 0;
};

class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World& world) : WorldSystem(world) {}
  int Order() const override { return -100; }

  // ---- injection: applied at the next input step, in queue order
  void QueueKey(Key key, bool down);
  void QueuePointer(PointerEvent event);
  void QueuePress(Vec2 position) { QueuePointer({PointerEvent::Type::Press, position, 0}); }
  void QueueMove(Vec2 position) { QueuePointer({PointerEvent::Type::Move, position, 0}); }
  void QueueRelease(Vec2 position) { QueuePointer({PointerEvent::Type::Release, position, 0}); }
  // Every pad plugged in counts as the one pad; a value is clamped to its
  // axis's range.
  void QueuePadButton(PadButton button, bool down);
  void QueuePadAxis(PadAxis axis, float value);
  // (A run's events are recorded where they enter, in window pixels: see
  // Platform::Deliver.)

  // ---- state of this frame
  bool GetKey(Key key) const { return Flag(held_, key); }
  bool GetKeyDown(Key key) const { return Flag(down_, key); }
  bool GetKeyUp(Key key) const { return Flag(up_, key); }
  bool AnyKeyHeld() const;
  // The pad's buttons, with edges like the keys', and its axes as last set.
  bool GetPadButton(PadButton b) const { return PadFlag(padHeld_, b); }
  bool GetPadButtonDown(PadButton b) const { return PadFlag(padDown_, b); }
  bool GetPadButtonUp(PadButton b) const { return PadFlag(padUp_, b); }
  float GetPadAxis(PadAxis axis) const;
  // Any pointer down, or the one given. A press of a pointer already down
  // and a release of one that is not are dropped (a device that says a
  // finger landed twice), as is a move of one that is not (a hover).
  bool PointerHeld() const { return !heldPointers_.empty(); }
  bool PointerHeld(int pointerId) const;
  // Where the last pointer event of any pointer was.
  Vec2 PointerPosition() const { return pointerPosition_; }

  // ---- what the player has at hand (for hints and rows of keys)
  // A key event (a keyboard's or a script's) has reached the game.
  bool KeyboardUsed() const { return keyboardUsed_; }
  // The screen takes fingers: the window says so when it has a touch screen
  // or a finger has landed on it.
  bool IsTouchScreen() const { return touchScreen_; }
  void SetTouchScreen(bool touch) { touchScreen_ = touch; }
  // Where the mouse rests with no button down, in screen pixels; none when
  // it is away or there is no mouse. A highlight follows it; it is no event.
  std::optional<Vec2> HoverPosition() const { return hover_; }
  void SetHoverPosition(std::optional<Vec2> at) { hover_ = at; }

  // Screen size in pixels (the window's drawable, or the headless size).
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  // Receivers of pointer events (the interface system), called in step 4
  // in the order added. They live as long as the world.
  void AddPointerListener(std::function<void(const PointerEvent&)> listener) {
    pointerListeners_.push_back(std::move(listener));
  }

  void InputStep() override;

 private:
  struct Queued {
    enum class Kind { Key, Pointer, PadButton, PadAxis };
    Kind kind;
    Key key;
    bool down;
    PointerEvent pointer;
    PadButton button = PadButton::A;
    PadAxis axis = PadAxis::LeftX;
    float value = 0;
  };
  static bool Flag(const std::vector<bool>& v, Key k) { return v[static_cast<std::size_t>(k)]; }
  static bool PadFlag(const std::vector<bool>& v, PadButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < v.size() && v[i];
  }

  std::vector<Queued> queue_;
  std::vector<bool> held_ = std::vector<bool>(static_cast<std::size_t>(Key::Count), false);
  std::vector<bool> down_ = held_;
  std::vector<bool> up_ = held_;
  std::vector<bool> padHeld_ = std::vector<bool>(static_cast<std::size_t>(PadButton::Count), false);
  std::vector<bool> padDown_ = padHeld_;
  std::vector<bool> padUp_ = padHeld_;
  std::vector<float> padAxes_ = std::vector<float>(static_cast<std::size_t>(PadAxis::Count), 0.0f);
  std::vector<int> heldPointers_;
  Vec2 pointerPosition_{0, 0};
  Vec2 screenSize_{1280, 720};
  bool keyboardUsed_ = false;
  bool touchScreen_ = false;
  std::optional<Vec2> hover_;
  std::vector<std::function<void(const PointerEvent&)>> pointerListeners_;
};

// Shorthand for the current world's input system.
class Input {
 public:
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static InputSystem& System();
};

}  // namespace engine
