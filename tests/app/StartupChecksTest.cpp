/*
 * Exercises the checks the program makes before a run, first by calling them directly and then
 * through the whole program. The first two tests ask WindowCanOpen and OutputWritable for a yes or
 * no and look for a fragment of the reason they write into the string passed to them. The last one
 * goes through app::Run and compares its exit code and its captured stderr. Each test walks a
 * table of cases, and the process environment and the temporary folder it touches are restored or
 * removed when the helper objects leave scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "app/StartupChecks.hpp"

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one scope, and puts them back.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    // The old value is copied into a string before the change, because setenv or unsetenv may
    // invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) saved_.push_back({name, std::string(old)});
    else saved_.push_back({name, std::nullopt});
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~Environment() {
    // Undone last to first, so that a name set twice ends at its first value: with DISPLAY at
    // ":0", setting ":1" and then ":2" saves ":0" and ":1", and going backwards restores ":1",
    // then ":0".
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1); else ::unsetenv(it->first.c_str());
    }
  }

 private:
  // An empty optional means the variable was not set at all, which is restored by unsetenv; a
  // variable set to an empty string is kept apart from that.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct TempFolder {
  fs::path path;
  TempFolder() {
    // A writable array and not a string literal, since mkdtemp puts the name it chose over the X's
    // in place.
    char pattern[] = "/tmp/maze-start-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() { fs::remove_all(path); }
};

// Runs the program with captured stderr; gives the exit code and the text.
std::pair<int, std::string> RunProgram(const app::Options& options) {
  testing::internal::CaptureStderr();
  int code = app::Run(options);
  return {code, testing::internal::GetCapturedStderr()};
}

}  // namespace

// Without a display that answers, SDL would "open" an offscreen window no
// one sees; the check says there is none.
TEST(StartupChecksTest, NoVisibleDisplayIsNoWindow) {
  struct Case {
    const char* display;
    const char* driver;
    const char* reason;
  } cases[] = {
      {nullptr, nullptr, "DISPLAY is not set"},
      {":987", nullptr, "no display answers at DISPLAY=:987"},
      {nullptr, "offscreen", "SDL_VIDEODRIVER=offscreen shows no window"},
      {":987", "dummy", "SDL_VIDEODRIVER=dummy shows no window"},
  };
  for (const Case& c : cases) {
    // Made anew in each pass, so every case starts from the environment the test found, not from
    // what the case before it left.
    Environment env;
    env.Set("DISPLAY", c.display);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", c.driver);
    std::string why;
    EXPECT_FALSE(app::WindowCanOpen(why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(StartupChecksTest, AnOutputPathMustBeWritableBeforeTheRun) {
  TempFolder dir;
  std::ofstream(dir.path / "old.png") << "x";
  struct Case {
    std::string path;
    // The reason also gives the expected answer: empty means OutputWritable must return true. The
    // search below then proves nothing for such a case, as an empty string is found in any text.
    std::string reason;  // empty: writable
  } cases[] = {
      {(dir.path / "new.png").string(), ""},
      {(dir.path / "old.png").string(), ""},
      {"relative-file.json", ""},
      {dir.path.string(), "is a folder"},
      {(dir.path / "missing/x.png").string(), "cannot be written: there is no folder " + (dir.path / "missing").string()},
      {(dir.path / "old.png/x.png").string(), "there is no folder"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(app::OutputWritable(c.path, why), c.reason.empty()) << c.path << ": " << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  EXPECT_FALSE(fs::exists(dir.path / "new.png"));  // the check creates nothing
}

// Runs that cannot do what they were asked stop before they start, with
// the reason on one line.
TEST(ProgramTest, ARunThatCannotWorkStopsAtOnceWithTheReason) {
  TempFolder dir;
  fs::create_directory(dir.path / "data");
  Environment env;
  env.Set("DISPLAY", nullptr);
  env.Set("WAYLAND_DISPLAY", nullptr);
  env.Set("SDL_VIDEODRIVER", nullptr);
  // Each case starts from these valid headless options and changes only what it is about, so the
  // failure can be put down to that one change.
  auto options = [&] {
    app::Options o;
    o.dataDir = (dir.path / "data").string();
    o.frames = 5;
    o.headless = true;
    return o;
  };
  struct Case {
    const char* name;
    app::Options options;
    int code;
    std::string message;
  } cases[] = {
      {"no display", [&] { auto o = options(); o.headless = false; return o; }(), 2,
       "maze-escape: no window could be opened: DISPLAY is not set; to play without one, add --headless"},
      {"screenshot folder", [&] { auto o = options(); o.screenshot = (dir.path / "no/shot.png").string(); return o; }(), 2,
       "maze-escape: --screenshot " + (dir.path / "no/shot.png").string() + ": cannot be written: there is no folder"},
      {"dump is a folder", [&] { auto o = options(); o.dumpMaze = dir.path.string(); return o; }(), 2,
       "maze-escape: --dump-maze " + dir.path.string() + ": is a folder"},
      {"level is a folder", [&] { auto o = options(); o.levelFile = dir.path.string(); return o; }(), 2,
       "maze-escape: " + dir.path.string() + ": is a folder, not a level file"},
      {"level not found", [&] { auto o = options(); o.levelFile = "no-such-level.json"; return o; }(), 2,
       "maze-escape: no-such-level.json: not found (looked for " + (fs::current_path() / "no-such-level.json").string() + ")"},
      {"endless input", [&] { auto o = options(); o.inputFile = "/dev/zero"; return o; }(), 2,
       "maze-escape: /dev/zero: is larger than 256 MB"},
      {"setting not kept", [&] { auto o = options(); o.dataDir = (dir.path / "file/data").string(); o.setSettings = {"catches=3"}; return o; }(), 1,
       "maze-escape: --set-setting catches=3: not stored: cannot create data folder"},
      // What the run was given is quoted short and escaped, never whole.
      {"nasty setting not kept", [&] { auto o = options(); o.dataDir = (dir.path / "file/data").string(); o.setSettings = {"k=\x1b]0;owned\x07" + std::string(5000, 'v')}; return o; }(), 1,
       "maze-escape: --set-setting k=\\x1b]0;owned\\x07vvvv"},
      {"nasty input line", [&] { auto o = options(); o.inputFile = (dir.path / "nasty-input").string(); return o; }(), 2,
       "maze-escape: " + (dir.path / "nasty-input").string() + ":1: no key is named '\\x1b]0;owned\\x07'"},
      {"nasty level", [&] { auto o = options(); o.levelFile = (dir.path / "nasty.json").string(); return o; }(), 2,
       "...: lists and objects nest more than 32 deep"},
  };
  // The table holds only paths, so these files may be written after it but must be there before
  // the loop. "file" is a plain file, which is why the data folder "file/data" cannot be created
  // under it.
  std::ofstream(dir.path / "file") << "in the way";
  std::ofstream(dir.path / "nasty-input") << "1 key down \x1b]0;owned\x07\n";
  std::ofstream(dir.path / "nasty.json") << std::string(1000000, '[');
  for (const Case& c : cases) {
    auto [code, err] = RunProgram(c.options);
    EXPECT_EQ(code, c.code) << c.name << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    // Read as unsigned char because a plain char may be signed: bytes from 0x80 up would then be
    // negative and fail the test against 0x20. As it stands they pass, while control characters
    // other than the newline do not.
    for (unsigned char ch : err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << c.name << ": " << err;
    // The message is only searched for as a fragment, so this limit is what shows that the setting
    // of 5000 letters was cut short.
    EXPECT_LT(err.size(), 1000u) << c.name;
  }
}
