#pragma once
// Input events as a window reports them, and their text form: the form of
// an input file (--input) and of a recording (--record).
//
//   # a comment runs to the end of its line
//   200 key down Escape          # SDL key names: Escape, Up, Space, P, Left Shift
//   201 key up Escape
//   240 pointer down 320 500     # window pixels, origin at the top-left corner
//   250 pointer move 360 480
//   260 pointer up 360 480
//   262 pointer down 1100 500 1  # a second finger: a pointer id after X Y
//   270 pointer up 1100 500 1
//   300 pad button down a        # SDL's game-controller names: a, b, y, start, dpup
//   320 pad button up a
//   330 pad axis leftx -0.75     # sticks -1 to 1 (y down), triggers 0 to 1
//
// The number is the frame in which the event reaches the game (the first
// frame is 1); lines come in frame order, and events of one frame in the
// order of their lines. A pointer event's id is 0 (the mouse, the first
// finger) when left out, and is written only when it is not 0. The parser depends on nothing but the text, so a
// fuzzer can call it on any bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/math/Math.hpp"

namespace engine {

struct WindowEvent {
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, PadButtonDown, PadButtonUp, PadAxis };
  int64_t frame = 0;
  Kind kind = Kind::KeyDown;
  Key key = Key::Unknown;   // key events
  Vec2 position{0, 0};      // pointer events: window pixels from the top-left
  int pointerId = 0;        // pointer events: 0 to kPointerCount - 1
  PadButton padButton = PadButton::A;  // pad button events
  PadAxis padAxis = PadAxis::LeftX;    // pad axis events
  float value = 0;                     // pad axis events: in the axis's range

  bool IsKey() const { return kind == Kind::KeyDown || kind == Kind::KeyUp; }
  bool IsPad() const { return kind == Kind::PadButtonDown || kind == Kind::PadButtonUp || kind == Kind::PadAxis; }
};

struct InputScriptError {
  int line = 0;        // 1-based
  std::string reason;
};

// Reads a whole input file. On the first malformed line returns false with
// its number and the reason; `events` then holds the lines before it.
bool ParseInputScript(std::string_view text, std::vector<WindowEvent>& events, InputScriptError& error);

// One line of the same form, without the line break.
std::string FormatWindowEvent(const WindowEvent& event);

// The SDL name of a key ("Escape", "Left Shift", "A"), and back; names are
// matched without regard to case. Key::Unknown for a name of no key the game
// knows.
const char* SdlKeyName(Key key);
Key KeyFromSdlName(std::string_view name);

}  // namespace engine
