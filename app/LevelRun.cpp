/*
 * Writes and reads the text that lets a level run be started again the same way. FormatRunHeader
 * and ParseRunHeader are two sides of one format, so a key changed in one must be changed in the
 * other. The recorder takes a header at Begin, appends events as text while active, and joins both
 * in Text.
 */
#include "app/LevelRun.hpp"

#include "game/flow/Difficulty.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace app {

// Fills a local header and copies it to `out` only at the end, so a failed parse leaves `out`
// untouched. A key that is absent keeps its default.
bool ParseRunHeader(const std::string& text, RunHeader& out, std::string& error) {
  RunHeader h;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.rfind("# run ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    std::string key;
    words >> key;
    auto bad = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (key == "version") {
      if (!(words >> h.version)) return bad("'# run version' needs a version");
    } else if (key == "scene") {
      if (!(words >> h.scene) || (h.scene != 1 && h.scene != 2)) return bad("'# run scene' is 1 or 2");
    } else if (key == "maze-seed") {
      // Read wider than it is stored, so that a value such as 3000000000 is read whole and then
      // refused by the range test.
      long long seed = 0;
      if (!(words >> seed) || seed < INT32_MIN || seed > INT32_MAX) return bad("'# run maze-seed' is a 32-bit number");
      h.mazeSeed = static_cast<int32_t>(seed);
    } else if (key == "daily") {
      if (!(words >> h.daily) || h.daily.size() != 10) return bad("'# run daily' is a day YYYY-MM-DD");
    } else if (key == "random-state") {
      std::array<uint32_t, 4> s{};
      for (uint32_t& v : s) {
        std::string hex;
        // At most eight hex digits and nothing else, so the stoul below can neither throw nor
        // exceed 32 bits, and a sign or an 0x prefix is refused.
        if (!(words >> hex) || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
          return bad("'# run random-state' is four hexadecimal 32-bit words");
        }
        v = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
      }
      if ((s[0] | s[1] | s[2] | s[3]) == 0) return bad("'# run random-state' cannot be all zero");
      h.randomState = s;
    } else if (key == "catches") {
      if (!(words >> h.catches) || h.catches < 0 || h.catches > 1e6f) return bad("'# run catches' is a count");
    } else if (key == "difficulty") {
      if (!(words >> h.difficulty) || !ParseDifficulty(h.difficulty)) {
        return bad("'# run difficulty' is practice, easy, normal or hard");
      }
    } else if (key == "window") {
      if (!(words >> h.width >> h.height) || h.width < 64 || h.height < 64 || h.width > 16384 || h.height > 16384) {
        return bad("'# run window' is a width and a height from 64 to 16384");
      }
    } else if (key == "test-keys") {
      std::string v;
      words >> v;
      if (v != "on" && v != "off") return bad("'# run test-keys' is on or off");
      h.testKeys = v == "on";
    } else if (key == "clock") {
      RunHeader::ClockAt c;
      // The times are taken as words and given to strtod, which reads the hex floats
      // FormatRunHeader writes; stream extraction into a double is not dependable for them.
      std::string g, r, f, t;
      if (!(words >> c.frameCount >> g >> r >> f >> t) || c.frameCount < 0) {
        return bad("'# run clock' is a frame count and four times");
      }
      char* end = nullptr;
      double values[4];
      const std::string* texts[4] = {&g, &r, &f, &t};
      for (int i = 0; i < 4; ++i) {
        values[i] = std::strtod(texts[i]->c_str(), &end);
        // `end` must reach the end of the word, so trailing characters such as in "1.5x" are
        // refused.
        if (*end != '\0' || !std::isfinite(values[i]) || values[i] < 0) return bad("'# run clock' has a bad time");
      }
      c.gameTime = values[0];
      c.realTime = values[1];
      c.fixedTime = values[2];
      c.timeScale = static_cast<float>(values[3]);
      h.clock = c;
    }
    // Keys a later program adds are left to it.
  }
  out = h;
  return true;
}

std::string FormatRunHeader(const RunHeader& h) {
  std::string text;
  text += "# run version " + h.version + "\n";
  text += "# run scene " + std::to_string(h.scene) + "\n";
  if (h.mazeSeed) text += "# run maze-seed " + std::to_string(*h.mazeSeed) + "\n";
  if (!h.daily.empty()) text += "# run daily " + h.daily + "\n";
  if (h.randomState) {
    char state[64];
    const auto& s = *h.randomState;
    std::snprintf(state, sizeof state, "%08x %08x %08x %08x", s[0], s[1], s[2], s[3]);
    text += std::string("# run random-state ") + state + "\n";
  }
  char catches[32];
  // Nine significant digits are enough to bring a float back exactly.
  std::snprintf(catches, sizeof catches, "%.9g", static_cast<double>(h.catches));
  text += std::string("# run catches ") + catches + "\n";
  text += "# run difficulty " + h.difficulty + "\n";
  text += "# run window " + std::to_string(h.width) + " " + std::to_string(h.height) + "\n";
  text += std::string("# run test-keys ") + (h.testKeys ? "on" : "off") + "\n";
  if (h.clock) {
    char clock[160];
    // %a writes the exact binary value, 1.0 as 0x1p+0 for example, so the clock loses nothing to
    // rounding on its way through the text.
    std::snprintf(clock, sizeof clock, "# run clock %lld %a %a %a %a\n", static_cast<long long>(h.clock->frameCount),
                  h.clock->gameTime, h.clock->realTime, h.clock->fixedTime, static_cast<double>(h.clock->timeScale));
    text += clock;
  }
  return text;
}

void LevelRunRecorder::Begin(const RunHeader& header, int64_t worldFrame) {
  active_ = true;
  base_ = worldFrame;
  header_ = header;
  events_.clear();
}

// Frames are counted from the build: with a base of 500, an event at frame 501 is written as frame
// 1. One stamped 500 or earlier is also written as 1, the first frame of a recording.
void LevelRunRecorder::Observe(const engine::WindowEvent& event) {
  if (!active_) return;
  engine::WindowEvent e = event;
  e.frame -= base_;
  if (e.frame < 1) e.frame = 1;
  events_ += engine::FormatWindowEvent(e);
  events_ += '\n';
}

// The header is formatted at the call, so changes made through Header() after Begin are included.
// The first line does not start with "# run ", so ParseRunHeader passes over it. Text still works
// after End, which keeps the events.
std::string LevelRunRecorder::Text() const {
  return "# maze-escape input: FRAME key down|up NAME, FRAME pointer down|move|up X Y [ID]\n" +
         FormatRunHeader(header_) + events_;
}

}  // namespace app
