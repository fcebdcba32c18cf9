/*
 * Turns lines of text into WindowEvents and WindowEvents back into lines. ParseInputScript cuts
 * the text at line breaks, drops comments and blank lines, and gives the rest to ParseLine, which
 * checks the words from left to right and passes pad lines on to ParsePad. The first step that
 * fails writes its reason and returns false, and that ends the whole read. Key names go both ways
 * through one table that SdlKeyName builds on its first call; apart from that table nothing is
 * kept between calls.
 */
#include "engine/platform/InputScript.hpp"

#include "engine/core/MessageText.hpp"
#include "engine/core/NumberText.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Beyond this a position is no window's pixel but a typing slip, and would
// not survive the trip to a float.
constexpr double kMaxCoordinate = 1e6;

// One spelling of one key; a key with several spellings has several entries. Letters, digits and
// F1 to F12 have none, because SdlKeyName makes their names by counting.
struct Named {
  Key key;
  const char* name;
};

// SDL's own names for the keys the game knows; the first of a key's names
// is the one written.
constexpr std::array kKeyNames = {
    Named{Key::Space, "Space"},           Named{Key::Escape, "Escape"},
    Named{Key::Enter, "Return"},          Named{Key::Enter, "Enter"},
    Named{Key::Enter, "Keypad Enter"},    Named{Key::Backspace, "Backspace"},
    Named{Key::Tab, "Tab"},               Named{Key::Left, "Left"},
    Named{Key::Right, "Right"},           Named{Key::Up, "Up"},
    Named{Key::Down, "Down"},             Named{Key::LeftShift, "Left Shift"},
    Named{Key::RightShift, "Right Shift"}, Named{Key::LeftControl, "Left Ctrl"},
    Named{Key::RightControl, "Right Ctrl"}, Named{Key::LeftAlt, "Left Alt"},
    Named{Key::RightAlt, "Right Alt"},
};

// Folds only A to Z, so the result does not depend on the locale, and bytes outside that range
// must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// No '\n' here, since ParseInputScript has already cut the text at it. '\r' counts as space so
// that lines ending in "\r\n" read the same as those ending in "\n".
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into the caller's text, not copies, and are good only while that text lives.
// A blank line gives an empty vector.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // After trailing blanks start already stands at the end of the line, so without this test an
    // empty word would be added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// from_chars stops at the first character it cannot use and still reports success, so the end is
// compared too: "12x" would otherwise read as 12. Such a word may already have changed `out`, so
// callers must look at the result first.
bool ReadWhole(std::string_view word, int64_t& out) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size();
}

// The finite test matters to the range checks of the callers: every comparison with a NaN is
// false, so it would slip through "v > 1 || v < -1".
bool ReadNumber(std::string_view word, double& out) {
  return ParseDouble(word, out) && std::isfinite(out);
}

// Long enough to recognise, short enough for one line of a message, and
// nothing a terminal would act on.
std::string Quoted(std::string_view word) { return "'" + Excerpt(word, 40) + "'"; }

// "pad button down|up NAME" or "pad axis NAME VALUE", after the frame.
bool ParsePad(const std::vector<std::string_view>& w, WindowEvent& event, std::string& reason) {
  // The words are those of the whole line: w[0] is the frame and w[1] is "pad". Here and below the
  // size is tested before the word is read, which keeps short lines from reading past the end.
  if (w.size() < 3 || (w[2] != "button" && w[2] != "axis")) {
    reason = w.size() < 3 ? "a pad event is 'button' or 'axis'" : "a pad event is 'button' or 'axis', not " + Quoted(w[2]);
    return false;
  }
  if (w[2] == "button") {
    if (w.size() < 4 || (w[3] != "down" && w[3] != "up")) {
      reason = w.size() < 4 ? "a pad button event is 'down' or 'up'"
                            : "a pad button event is 'down' or 'up', not " + Quoted(w[3]);
      return false;
    }
    event.kind = w[3] == "down" ? WindowEvent::Kind::PadButtonDown : WindowEvent::Kind::PadButtonUp;
    if (w.size() < 5) {
      reason = "a pad button event needs the button's name (a, b, x, y, start, back, dpup, ...)";
      return false;
    }
    // Count is the answer for a name that no button has, so it must not get into a finished event.
    event.padButton = PadButtonFromName(w[4]);
    if (event.padButton == PadButton::Count) {
      reason = "no pad button is named " + Quoted(w[4]) + " (a, b, x, y, start, back, dpup, dpdown, ...)";
      return false;
    }
    if (w.size() > 5) {
      reason = "unexpected " + Quoted(w[5]) + " after the pad button's name";
      return false;
    }
    return true;
  }
  event.kind = WindowEvent::Kind::PadAxis;
  if (w.size() < 5) {
    reason = "a pad axis event needs the axis's name and a value";
    return false;
  }
  event.padAxis = PadAxisFromName(w[3]);
  if (event.padAxis == PadAxis::Count) {
    reason = "no pad axis is named " + Quoted(w[3]) + " (leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
    return false;
  }
  // Sticks move both ways from the centre, triggers only one way from rest: -0.5 is accepted for
  // leftx and refused for lefttrigger.
  const bool trigger = event.padAxis == PadAxis::TriggerLeft || event.padAxis == PadAxis::TriggerRight;
  double v = 0;
  // The range is checked on the double, before it is narrowed: 1.00000001 is refused here, though
  // as a float it would round to 1.
  if (!ReadNumber(w[4], v) || v > 1 || v < (trigger ? 0 : -1)) {
    reason = "the value " + Quoted(w[4]) + " is not a number from " + (trigger ? "0" : "-1") + " to 1";
    return false;
  }
  if (w.size() > 5) {
    reason = "unexpected " + Quoted(w[5]) + " after the pad axis's value";
    return false;
  }
  event.value = static_cast<float>(v);
  return true;
}

// One line without its comment; false with the reason when malformed.
bool ParseLine(std::string_view line, WindowEvent& event, std::string& reason) {
  // The line must hold at least one word, because w[0] is read without a size check.
  // ParseInputScript keeps to this by skipping blank lines.
  std::vector<std::string_view> w = Words(line);
  if (!ReadWhole(w[0], event.frame) || event.frame < 1) {
    reason = "the frame " + Quoted(w[0]) + " is not a whole number from 1 up";
    return false;
  }
  if (w.size() < 2 || (w[1] != "key" && w[1] != "pointer" && w[1] != "pad")) {
    reason = w.size() < 2 ? "expects 'key', 'pointer' or 'pad' after the frame"
                          : "expects 'key', 'pointer' or 'pad' after the frame, not " + Quoted(w[1]);
    return false;
  }
  if (w[1] == "pad") return ParsePad(w, event, reason);
  const bool isKey = w[1] == "key";
  if (isKey) {
    if (w.size() < 3 || (w[2] != "down" && w[2] != "up")) {
      reason = w.size() < 3 ? "a key event is 'down' or 'up'" : "a key event is 'down' or 'up', not " + Quoted(w[2]);
      return false;
    }
    event.kind = w[2] == "down" ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
    if (w.size() < 4) {
      reason = "a key event needs the key's name";
      return false;
    }
    // A name may hold spaces ("Left Shift"): the rest of the line.
    std::string name(w[3]);
    // Words are joined by one space whatever stood between them, so "Left   Shift" still finds
    // "Left Shift". Extra words become part of the name too: "key down A 5" fails because no key
    // is named "A 5".
    for (std::size_t i = 4; i < w.size(); ++i) name += " " + std::string(w[i]);
    event.key = KeyFromSdlName(name);
    if (event.key == Key::Unknown) {
      reason = "no key is named " + Quoted(name);
      return false;
    }
    return true;
  }
  // Only "pointer" is left by now; the other two kinds have returned above.
  if (w.size() < 3 || (w[2] != "down" && w[2] != "move" && w[2] != "up")) {
    reason = w.size() < 3 ? "a pointer event is 'down', 'move' or 'up'"
                          : "a pointer event is 'down', 'move' or 'up', not " + Quoted(w[2]);
    return false;
  }
  event.kind = w[2] == "down"   ? WindowEvent::Kind::PointerDown
               : w[2] == "move" ? WindowEvent::Kind::PointerMove
                                : WindowEvent::Kind::PointerUp;
  if (w.size() < 5) {
    reason = "a pointer event needs X and Y in window pixels";
    return false;
  }
  double xy[2] = {0, 0};
  // X is w[3] and Y is w[4].
  for (int i = 0; i < 2; ++i) {
    if (!ReadNumber(w[3 + i], xy[i]) || std::abs(xy[i]) > kMaxCoordinate) {
      reason = std::string(i == 0 ? "X " : "Y ") + Quoted(w[3 + i]) + " is not a number of window pixels";
      return false;
    }
  }
  if (w.size() > 5) {
    // Read as 64 bits and checked before the cast to int, so that a huge number cannot wrap round
    // to a valid id. Without this word the event keeps its default, pointer 0.
    int64_t id = -1;
    if (!ReadWhole(w[5], id) || id < 0 || id >= kPointerCount) {
      reason = "the pointer id " + Quoted(w[5]) + " is not a whole number from 0 to " +
               std::to_string(kPointerCount - 1);
      return false;
    }
    event.pointerId = static_cast<int>(id);
  }
  if (w.size() > 6) {
    reason = "unexpected " + Quoted(w[6]) + " after X, Y and the pointer id";
    return false;
  }
  event.position = Vec2{static_cast<float>(xy[0]), static_cast<float>(xy[1])};
  return true;
}

}  // namespace

// The table is built once and never changed afterwards, so the returned pointer stays good until
// the program ends and callers need not copy or free it.
const char* SdlKeyName(Key key) {
  static const auto names = [] {
    std::array<std::string, static_cast<std::size_t>(Key::Count)> n;
    // This and the next two loops count on the letters, digits and function keys each standing in
    // an unbroken run in Key: i = 2 puts "C" at Key::A + 2.
    for (int i = 0; i < 26; ++i) n[static_cast<std::size_t>(Key::A) + i] = std::string(1, static_cast<char>('A' + i));
    for (int i = 0; i < 10; ++i) n[static_cast<std::size_t>(Key::Num0) + i] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 12; ++i) n[static_cast<std::size_t>(Key::F1) + i] = "F" + std::to_string(i + 1);
    // Walked backwards so that a key's first entry is written last and wins: Key::Enter gets
    // "Keypad Enter", then "Enter", and ends as "Return".
    for (auto it = kKeyNames.rbegin(); it != kKeyNames.rend(); ++it) n[static_cast<std::size_t>(it->key)] = it->name;
    n[0] = "Unknown";
    return n;
  }();
  auto i = static_cast<std::size_t>(key);
  // A negative key turns into a huge index in the cast, so this one test catches values off either
  // end of the table.
  return i < names.size() ? names[i].c_str() : "Unknown";
}

// The first loop tries the name each key is written with, the second the other spellings. "enter"
// misses in the first, where that key is called "Return", and is found in the second. Slot 0 is
// left out, so its "Unknown" is not taken for a key's name.
Key KeyFromSdlName(std::string_view name) {
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    if (SameIgnoringCase(name, SdlKeyName(static_cast<Key>(i)))) return static_cast<Key>(i);
  }
  for (const Named& n : kKeyNames) {
    if (SameIgnoringCase(name, n.name)) return n.key;
  }
  return Key::Unknown;
}

// Events are added to the end of `events`; what the caller already had there is kept.
bool ParseInputScript(std::string_view text, std::vector<WindowEvent>& events, InputScriptError& error) {
  int lineNumber = 0;
  int64_t lastFrame = 0;
  std::size_t at = 0;
  // With <= the piece after the last line break is read as well, even when empty. For "ab\n", of
  // size 3, `at` goes from 0 to 3, gives an empty last line, then becomes 4 and ends the loop.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Blank and comment lines count too, so that the number in an error is the one an editor
    // shows.
    ++lineNumber;
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (Words(line).empty()) continue;
    WindowEvent event;
    std::string reason;
    if (!ParseLine(line, event, reason)) {
      error = {lineNumber, std::move(reason)};
      return false;
    }
    // A frame out of order is most likely a slip of the keyboard; played
    // anyway it would act at the wrong time without a word.
    if (event.frame < lastFrame) {
      error = {lineNumber, "frame " + std::to_string(event.frame) + " comes after frame " +
                               std::to_string(lastFrame) + "; the lines must be in frame order"};
      return false;
    }
    // Equal frames pass the test above, so several events can share one frame, and they stay in
    // the order of their lines.
    lastFrame = event.frame;
    events.push_back(event);
  }
  return true;
}

// Key and pad events return from inside the switch; the pointer kinds break out of it to share the
// code that adds position and id. A KeyDown of Escape in frame 200 gives "200 key down Escape".
std::string FormatWindowEvent(const WindowEvent& e) {
  std::string line = std::to_string(e.frame);
  switch (e.kind) {
    case WindowEvent::Kind::KeyDown: return line + " key down " + SdlKeyName(e.key);
    case WindowEvent::Kind::KeyUp: return line + " key up " + SdlKeyName(e.key);
    case WindowEvent::Kind::PointerDown: line += " pointer down"; break;
    case WindowEvent::Kind::PointerMove: line += " pointer move"; break;
    case WindowEvent::Kind::PointerUp: line += " pointer up"; break;
    case WindowEvent::Kind::PadButtonDown: return line + " pad button down " + PadButtonName(e.padButton);
    case WindowEvent::Kind::PadButtonUp: return line + " pad button up " + PadButtonName(e.padButton);
    case WindowEvent::Kind::PadAxis: return line + " pad axis " + PadAxisName(e.padAxis) + " " + ShortestText(e.value);
  }
  // The shortest text that reads back as the same float: a replay is exact.
  for (float v : {e.position.x, e.position.y}) line += " " + ShortestText(v);
  // Left out for pointer 0, so files from before fingers were told apart
  // and the ones written now read the same.
  if (e.pointerId != 0) line += " " + std::to_string(e.pointerId);
  return line;
}

}  // namespace engine
