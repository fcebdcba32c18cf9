// The text form of input events: what an input file may hold, the reasons
// given for lines that are wrong, and lines written back that read the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/InputScript.hpp"

namespace engine {
namespace {

using Kind = WindowEvent::Kind;

// A refusal here is a non-fatal failure that prints the line and the reason, and the test goes on
// with whatever events came back. Callers therefore check the size with ASSERT_EQ before they
// index the result.
std::vector<WindowEvent> Parse(const std::string& text) {
  std::vector<WindowEvent> events;
  InputScriptError error;
  EXPECT_TRUE(ParseInputScript(text, events, error)) << "line " << error.line << ": " << error.reason;
  return events;
}

// The text mixes CR LF and LF endings, tabs, leading spaces and a comment after an event. Of its
// nine lines the comment and the blank one give no event, which leaves seven.
TEST(InputScriptTest, ReadsKeysAndPointerWithCommentsAndBlankLines) {
  auto events = Parse(
      "# pause and resume\r\n"
      "\n"
      "  200 key down Escape   # the pause\r\n"
      "201\tkey up escape\n"
      "201 key down Left Shift\n"
      "230 pointer down 640 360.5\n"
      "231 pointer move -3 1e2\n"
      "231 pointer down 900 20 1\n"
      "232 pointer up 0 0");  // no line break at the end
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].frame, 200);
  EXPECT_EQ(events[0].kind, Kind::KeyDown);
  EXPECT_EQ(events[0].key, Key::Escape);
  EXPECT_EQ(events[1].kind, Kind::KeyUp);
  EXPECT_EQ(events[1].key, Key::Escape) << "names match without regard to case";
  EXPECT_EQ(events[2].key, Key::LeftShift) << "a name may hold a space";
  EXPECT_EQ(events[3].kind, Kind::PointerDown);
  EXPECT_EQ(events[3].position, Vec2(640, 360.5f));
  EXPECT_EQ(events[4].kind, Kind::PointerMove);
  EXPECT_EQ(events[4].position, Vec2(-3, 100)) << "a drag may leave the window";
  EXPECT_EQ(events[5].pointerId, 1);
  EXPECT_EQ(events[5].position, Vec2(900, 20));
  EXPECT_EQ(events[6].kind, Kind::PointerUp);
  EXPECT_EQ(events[6].frame, 232);
  // Events 3, 4 and 6 come from the lines that stop after X and Y. Event 5 has a third number, 1,
  // and is checked above.
  for (int i : {3, 4, 6}) EXPECT_EQ(events[i].pointerId, 0) << "left out, the id is the first finger's";
}

TEST(InputScriptTest, ReadsPadButtonsAndAxesBySdlNames) {
  auto events = Parse(
      "10 pad button down a\n"
      "12 pad button up dpup\n"
      "14 pad axis lefty -0.75\n"
      "15 pad axis righttrigger 1\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Kind::PadButtonDown);
  EXPECT_EQ(events[0].padButton, PadButton::A);
  EXPECT_EQ(events[1].kind, Kind::PadButtonUp);
  EXPECT_EQ(events[1].padButton, PadButton::DpadUp);
  EXPECT_EQ(events[2].kind, Kind::PadAxis);
  EXPECT_EQ(events[2].padAxis, PadAxis::LeftY);
  // -0.75 has an exact float value, so plain equality holds.
  EXPECT_EQ(events[2].value, -0.75f);
  EXPECT_EQ(events[3].padAxis, PadAxis::TriggerRight);
  // Each button's name must lead back to the same button. The loop relies on the enum running
  // without gaps from 0 to Count.
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
    EXPECT_EQ(PadButtonFromName(PadButtonName(static_cast<PadButton>(b))), static_cast<PadButton>(b));
}

// Several names may lead to one key: Return, Enter and Keypad Enter all give Key::Enter. The
// enum's own spelling is no name, so "7" is found and "Num7" is not, and a space left out, as in
// "Leftshift", is not forgiven.
TEST(InputScriptTest, SdlNamesOfTheKeys) {
  struct Case {
    const char* name;
    Key key;
  } cases[] = {{"Escape", Key::Escape}, {"Up", Key::Up},       {"Space", Key::Space},
               {"P", Key::P},           {"p", Key::P},         {"Return", Key::Enter},
               {"Enter", Key::Enter},   {"Keypad Enter", Key::Enter}, {"7", Key::Num7},
               {"F11", Key::F11},       {"Right Ctrl", Key::RightControl}, {"Backspace", Key::Backspace},
               {"Num7", Key::Unknown},  {"", Key::Unknown},    {"Leftshift", Key::Unknown}};
  for (const Case& c : cases) EXPECT_EQ(KeyFromSdlName(c.name), c.key) << c.name;
}

TEST(InputScriptTest, AMalformedLineIsRefusedWithItsNumberAndTheReason) {
  struct Case {
    const char* line;
    // This is looked for as a part of the reason, so a case may give only the words that matter to
    // it.
    const char* reason;
  } cases[] = {
      {"key down Escape", "the frame 'key' is not a whole number from 1 up"},
      {"0 key down Escape", "the frame '0' is not a whole number from 1 up"},
      {"-5 key down Escape", "not a whole number"},
      {"1.5 key down Escape", "not a whole number"},
      {"99999999999999999999 key down Escape", "not a whole number"},
      {"10", "expects 'key', 'pointer' or 'pad' after the frame"},
      {"10 mouse down 1 2", "expects 'key', 'pointer' or 'pad' after the frame, not 'mouse'"},
      {"10 Key down Escape", "not 'Key'"},
      {"10 key", "a key event is 'down' or 'up'"},
      {"10 key press Escape", "a key event is 'down' or 'up', not 'press'"},
      {"10 key move Escape", "not 'move'"},
      {"10 key down", "a key event needs the key's name"},
      {"10 key down Esc", "no key is named 'Esc'"},
      {"10 key down Escape now", "no key is named 'Escape now'"},
      {"10 pointer", "a pointer event is 'down', 'move' or 'up'"},
      {"10 pointer drag 1 2", "a pointer event is 'down', 'move' or 'up', not 'drag'"},
      {"10 pointer down", "a pointer event needs X and Y in window pixels"},
      {"10 pointer down 5", "needs X and Y"},
      {"10 pointer down x 5", "X 'x' is not a number of window pixels"},
      {"10 pointer down 5 nan", "Y 'nan' is not a number"},
      {"10 pointer down 5 inf", "Y 'inf' is not a number"},
      {"10 pointer down 5 1e300", "Y '1e300' is not a number"},
      {"10 pointer down 5,5 5", "X '5,5'"},
      {"10 pointer up 1 2 x", "the pointer id 'x' is not a whole number from 0 to 9"},
      {"10 pointer up 1 2 -1", "the pointer id '-1' is not"},
      {"10 pointer up 1 2 10", "the pointer id '10' is not"},
      {"10 pointer up 1 2 1.0", "the pointer id '1.0' is not"},
      {"10 pointer up 1 2 3 4", "unexpected '4' after X, Y and the pointer id"},
      {"10 pad", "a pad event is 'button' or 'axis'"},
      {"10 pad stick leftx 1", "not 'stick'"},
      {"10 pad button press a", "a pad button event is 'down' or 'up', not 'press'"},
      {"10 pad button down", "needs the button's name"},
      {"10 pad button down A", "no pad button is named 'A'"},
      {"10 pad button down start now", "unexpected 'now'"},
      {"10 pad axis leftx", "needs the axis's name and a value"},
      {"10 pad axis left 0.5", "no pad axis is named 'left'"},
      {"10 pad axis lefty 1.5", "the value '1.5' is not a number from -1 to 1"},
      {"10 pad axis lefty nan", "not a number from -1 to 1"},
      {"10 pad axis lefttrigger -0.5", "not a number from 0 to 1"},
      {"10 pad axis leftx 0.5 1", "unexpected '1'"},
  };
  // Frame 10 lies between the good lines' frames 5 and 20, so frame order is never why a case is
  // refused.
  for (const Case& c : cases) {
    // Two good lines first: the number counts comments and blank lines.
    std::string text = std::string("# ok\n5 key down Up\n\n") + c.line + "\n20 key up Up\n";
    std::vector<WindowEvent> events;
    InputScriptError error;
    EXPECT_FALSE(ParseInputScript(text, events, error)) << c.line;
    EXPECT_EQ(error.line, 4) << c.line;
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.line << " -> " << error.reason;
  }
}

TEST(InputScriptTest, LinesMustComeInFrameOrder) {
  std::vector<WindowEvent> events;
  InputScriptError error;
  EXPECT_FALSE(ParseInputScript("200 key down Escape\n200 key up Escape\n20 key down Up\n", events, error));
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.reason, "frame 20 comes after frame 200; the lines must be in frame order");
}

// A reason quotes a short excerpt, with nothing a terminal would act on: a
// key name of "ESC ] 0 ; ... BEL" would retitle the window it is shown in.
TEST(InputScriptTest, AReasonQuotesAShortEscapedExcerpt) {
  // The cases cover text far too long to quote, control characters, bytes from 0x80 up, and a
  // UTF-8 character cut off after two of its three bytes. Bytes that are not printable ASCII are
  // expected as a backslash, an x and two hex digits.
  struct Case {
    std::string line;
    std::string reason;
  } cases[] = {
      {"1 key down " + std::string(5000, 'x'), "no key is named 'xxxxxxxx"},
      {"1 key down \x1b]0;owned\x07", "no key is named '\\x1b]0;owned\\x07'"},
      {"1 key down \x7f\xff\xc2\x9b", "no key is named '\\x7f\\xff\\xc2\\x9b'"},
      {"1 pointer down " + std::string(100000, '9') + " 3", "X '9999"},
      {"1 pointer down 5 \xe2\x82", "Y '\\xe2\\x82' is not"},
  };
  for (const Case& c : cases) {
    std::vector<WindowEvent> events;
    InputScriptError error;
    EXPECT_FALSE(ParseInputScript(c.line, events, error));
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    // The limit covers the whole reason, fixed words included, even where the bad word is 100000
    // digits long.
    EXPECT_LT(error.reason.size(), 100u);
    // The loop variable is unsigned because a signed char would turn bytes from 0x80 up negative
    // and fail them against 0x20.
    for (unsigned char ch : error.reason) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << error.reason;
  }
}

TEST(InputScriptTest, WrittenLinesReadBackAsTheSameEvents) {
  std::vector<WindowEvent> written;
  // The key's number serves as its frame too, which keeps the lines in order. Odd numbers go down
  // and even ones up, so k = 1 gives "1 key down A", the text looked for below.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    written.push_back({k, k % 2 ? Kind::KeyDown : Kind::KeyUp, static_cast<Key>(k), {}});
  }
  // Positions of a finger: fractions of the window that print long.
  const Vec2 positions[] = {{0, 0}, {1279, 719}, {0.1f * 1280, 0.7f * 720}, {-12.375f, 3e-5f}, {1.0f / 3, 2.0f / 3}};
  // The reader refuses frames that go backwards, so this start must not be below the last key's
  // frame, Key::Count - 1. A key list that grows past that needs a higher start.
  int64_t frame = 100;
  for (Vec2 p : positions) {
    // Five positions with three kinds each take frames 100 to 114.
    for (Kind kind : {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp}) written.push_back({frame++, kind, Key::Unknown, p});
  }
  // The lowest and the highest id that get written out. The second must print as 9, which the
  // search for "5 6 9" below checks.
  for (int id : {1, kPointerCount - 1}) written.push_back({frame++, Kind::PointerMove, Key::Unknown, {5, 6}, id});
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
    WindowEvent e{frame++, b % 2 ? Kind::PadButtonUp : Kind::PadButtonDown};
    e.padButton = static_cast<PadButton>(b);
    written.push_back(e);
  }
  // A third and 3e-5 have no short decimal form. They come back equal only if enough digits are
  // written.
  for (float v : {-1.0f, 1.0f / 3, 0.0f, 3e-5f}) {
    WindowEvent e{frame++, Kind::PadAxis};
    e.padAxis = PadAxis::LeftY;
    e.value = v;
    written.push_back(e);
  }
  std::string text;
  for (const WindowEvent& e : written) text += FormatWindowEvent(e) + "\n";
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with that line.
  EXPECT_EQ(text.rfind("1 key down A\n", 0), 0u) << text.substr(0, 40);
  EXPECT_NE(text.find(" Left Shift\n"), std::string::npos);
  EXPECT_NE(text.find(" pointer down 0 0\n"), std::string::npos) << "pointer 0 is written as before";
  EXPECT_NE(text.find(" pointer move 5 6 9\n"), std::string::npos);
  std::vector<WindowEvent> read = Parse(text);
  ASSERT_EQ(read.size(), written.size());
  // The values are compared exactly, floats included, since the text must lose nothing. Each kind
  // is checked on the fields it carries. A pad event compares button, axis and value together, so
  // the ones its line does not mention must read back at their defaults.
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].frame, written[i].frame) << i;
    EXPECT_EQ(read[i].kind, written[i].kind) << i;
    if (read[i].IsKey()) EXPECT_EQ(read[i].key, written[i].key) << FormatWindowEvent(written[i]);
    else if (read[i].IsPad()) {
      EXPECT_EQ(read[i].padButton, written[i].padButton) << FormatWindowEvent(written[i]);
      EXPECT_EQ(read[i].padAxis, written[i].padAxis) << FormatWindowEvent(written[i]);
      EXPECT_EQ(read[i].value, written[i].value) << FormatWindowEvent(written[i]);
    } else EXPECT_EQ(read[i].position, written[i].position) << FormatWindowEvent(written[i]);
    EXPECT_EQ(read[i].pointerId, written[i].pointerId) << FormatWindowEvent(written[i]);
  }
}

}  // namespace
}  // namespace engine
