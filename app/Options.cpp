/*
 * Turns the program's arguments into an Options value, or into one line saying what is wrong with
 * them. ParseOptions looks each argument up in two tables, one of options that take a value and
 * one of plain flags, and the matching entry writes straight into the caller's Options. The number
 * readers accept a text only as a whole and within range. Checks between options come last, once
 * all arguments are read, so the order on the command line does not matter to them. Nothing is
 * opened, stored or fetched here; Session::State::Start acts on the result.
 */
#include "app/Options.hpp"

#include "engine/core/MessageText.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>

#include "game/flow/Difficulty.hpp"

namespace app {
namespace {

// Reads a decimal whole number from `lo` to `hi`, both included. On failure `out` keeps its old
// value.
bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an older error would make a good number
  // fail.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // A number too big for 64 bits comes back as the largest one, which the range check alone would
  // let through where `hi` is that same maximum, as for --frames. The test of `*end` refuses
  // trailing text such as "12x", and text with no digits at all, where `end` stays at the start.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Reads a finite decimal number under the same rule as ParseInt: the whole text or nothing. The
// range is left to the caller.
bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  // strtod reads "nan" and "inf" without an error. A NaN would also slip past the caller's `d <= 0
  // || d > 1`, since both comparisons are false for it, so it has to stop here.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

// The text is a string literal, so the caller must not free it. Defaults and accepted words are
// written out by hand: a change to the tables in ParseOptions or to the defaults in Options has to
// be repeated here.
const char* Usage() {
  return "usage: maze-escape [options]\n"
         "  --help                 show this text\n"
         "  --headless             no window, no drawing, no sound device\n"
         "  --frames N             run N frames, then exit\n"
         "  --frame-time SECONDS   fixed time per frame (default 1/60 when headless)\n"
         "  --seed N               seed the shared random generator at start-up\n"
         "  --maze-seed N          generate the level's maze from N (share a maze)\n"
         "  --scene INDEX          build index to start in (0 main menu, the default in a\n"
         "                         window; 1 generated level, the default headless or with\n"
         "                         --bot; 2 laid-out level; 3 keyboard maze)\n"
         "  --level FILE           use this level file for the level scenes\n"
         "  --data-dir DIR         where stored settings are kept\n"
         "  --log-level LEVEL      debug, info, warning, error or none (default info)\n"
         "  --dump-maze FILE       write the finished maze as JSON\n"
         "  --dump-state FILE      at the end of the run, write every object's active flags\n"
         "                         and placement (to compare two runs with diff)\n"
         "  --screenshot FILE      write a PNG of a frame (no display needed)\n"
         "  --at-frame N           the frame of the screenshot (default: the last)\n"
         "  --mute                 no sound\n"
         "  --debug-draw           draw debug lines\n"
         "  --bot [SKILL]          let an autoplay bot play the level to its end (scripts/play\n"
         "                         adds it when headless); it ends with a summary line. SKILL\n"
         "                         expert (the default) reads the whole level; novice knows\n"
         "                         only what its screen has shown, reacts late, steers loosely\n"
         "  --state-hash           at the end of the run, print 'state-hash: HEX' of the world's\n"
         "                         state (equal for runs that behaved the same)\n"
         "  --test-keys            Space, P, S, F, O and D act as test keys (reload, deal the\n"
         "                         candies, spin, flip, open the exit, kick the camera); a\n"
         "                         run in which one acted reports no score\n"
         "  --input FILE           play the input events of FILE (lines 'FRAME key down Escape',\n"
         "                         'FRAME pointer down X Y', ...), in a window or headless\n"
         "  --record FILE          write the run's input events to FILE in the same form\n"
         "  --set-setting KEY=VAL  store a setting before the run (repeatable)\n"
         "  --get-setting KEY      print a stored setting and exit (repeatable)\n"
         "  --scores               print the ten best escape times and exit\n"
         "  --report-score MS      report an escape time in milliseconds for the local\n"
         "                         user, print it once kept, and exit (repeatable; scripts)\n"
         "  --ads MODE             on (default), off (no advertisement loads) or test\n"
         "                         (advertisements marked as tests)\n"
         "  --ads-game-id ID       the game's identifier with the advertising service\n"
         "  --version              print 'maze-escape VERSION' and exit\n"
         "  --leaderboard-url URL  the online scores server for this run (else the setting\n"
         "                         leaderboard-url; empty: escape times stay on this machine)\n"
         "  --online               with --scores: print the online board of the house\n"
         "  --verify-run FILE      replay a level run recorded by the game (its '# run' lines\n"
         "                         give the level's start) headless, and print 'verify:\n"
         "                         escaped MS FRAME' or 'verify: not-escaped FRAMES'\n"
         "  --daily                play today's maze (its seed from the UTC date; its own\n"
         "                         online board)\n"
         "  --watch URL            fetch a verified run from the scores server\n"
         "                         (http://HOST:PORT/v1/runs/ID) and play it back\n"
         "  --difficulty NAME      practice (no enemy), easy, normal or hard, for this run\n"
         "                         (default: the stored setting 'difficulty', else normal)\n";
}

// Stops at the first problem and returns false. `o` may then be partly filled, even with the
// refused value, so use it only after true. Giving a single-valued option twice keeps the last
// value, while the repeatable ones add to their lists.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  using Handler = std::function<bool(const std::string&)>;
  // Builds the handler of a whole-number option. `lo`, `hi` and `assign` are copied into it
  // because they end when intIn returns; `error` is held by reference so that the message reaches
  // the caller.
  auto intIn = [&](int64_t lo, int64_t hi, auto assign) {
    return [=, &error](const std::string& v) {
      int64_t n = 0;
      if (!ParseInt(v, lo, hi, n)) {
        error = "expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + engine::Excerpt(v) + "'";
        return false;
      }
      assign(n);
      return true;
    };
  };
  // Seeds are held in 32 bits. Checking the range before the cast means 2147483648 is refused
  // rather than wrapped to a negative seed.
  constexpr int64_t i32lo = std::numeric_limits<int32_t>::min(), i32hi = std::numeric_limits<int32_t>::max();
  // Each handler stores its value or leaves the reason in `error` without the option's name. The
  // file and folder entries refuse an empty text because an empty field in Options means the
  // option was not given. Frames are counted from 1, hence the lower bound of --at-frame, while
  // --frames 0 is allowed and ends the run before its first step.
  const std::map<std::string, Handler> withValue = {
      {"--frames", intIn(0, std::numeric_limits<int64_t>::max(), [&](int64_t n) { o.frames = n; })},
      {"--seed", intIn(i32lo, i32hi, [&](int64_t n) { o.seed = static_cast<int32_t>(n); })},
      {"--maze-seed", intIn(i32lo, i32hi, [&](int64_t n) { o.mazeSeed = static_cast<int32_t>(n); })},
      {"--scene", intIn(0, 99, [&](int64_t n) { o.scene = static_cast<int>(n); })},
      {"--at-frame", intIn(1, std::numeric_limits<int64_t>::max(), [&](int64_t n) { o.atFrame = n; })},
      {"--frame-time",
       [&](const std::string& v) {
         double d = 0;
         // Zero is refused because the program passes a fixed time of 0 to the world to ask for
         // measured time.
         if (!ParseDouble(v, d) || d <= 0 || d > 1) {
           error = "expects seconds above 0 and at most 1, not '" + engine::Excerpt(v) + "'";
           return false;
         }
         o.frameTime = d;
         return true;
       }},
      {"--log-level",
       [&](const std::string& v) {
         if (!engine::ParseLogLevel(v, o.logLevel)) {
           error = "expects debug, info, warning, error or none, not '" + engine::Excerpt(v) + "'";
           return false;
         }
         return true;
       }},
      {"--data-dir", [&](const std::string& v) { o.dataDir = v; return !v.empty() || (error = "expects a folder", false); }},
      {"--dump-maze", [&](const std::string& v) { o.dumpMaze = v; return !v.empty() || (error = "expects a file", false); }},
      {"--dump-state", [&](const std::string& v) { o.dumpState = v; return !v.empty() || (error = "expects a file", false); }},
      {"--screenshot", [&](const std::string& v) { o.screenshot = v; return !v.empty() || (error = "expects a file", false); }},
      {"--level", [&](const std::string& v) { o.levelFile = v; return !v.empty() || (error = "expects a file", false); }},
      {"--input", [&](const std::string& v) { o.inputFile = v; return !v.empty() || (error = "expects a file", false); }},
      {"--record", [&](const std::string& v) { o.recordFile = v; return !v.empty() || (error = "expects a file", false); }},
      {"--set-setting",
       [&](const std::string& v) {
         auto eq = v.find('=');
         // The key may not be empty, but the value may: "volume=" passes and "=3" does not.
         if (eq == std::string::npos || eq == 0) {
           error = "expects KEY=VALUE, not '" + engine::Excerpt(v) + "'";
           return false;
         }
         // Kept as text; StoreSetting later splits it at the first '=' and picks the stored type.
         o.setSettings.push_back(v);
         return true;
       }},
      {"--ads",
       [&](const std::string& v) {
         // Checked here because ConfigureAdvertising takes any word other than off and test as on,
         // so a misspelt "off" would load advertisements.
         if (v != "on" && v != "off" && v != "test") {
           error = "expects on, off or test, not '" + engine::Excerpt(v) + "'";
           return false;
         }
         o.ads = v;
         return true;
       }},
      {"--difficulty",
       [&](const std::string& v) {
         if (!ParseDifficulty(v)) {
           error = "expects practice, easy, normal or hard, not '" + engine::Excerpt(v) + "'";
           return false;
         }
         o.difficulty = v;
         return true;
       }},
      {"--ads-game-id", [&](const std::string& v) { o.adsGameId = v; return !v.empty() || (error = "expects an identifier", false); }},
      {"--report-score", intIn(0, std::numeric_limits<int64_t>::max(), [&](int64_t n) { o.reportScores.push_back(n); })},
      {"--leaderboard-url",
       [&](const std::string& v) {
         // `rfind` with position 0 tests only the start of the text. Host and port are checked
         // later, by ServerUrl::Parse.
         if (!v.empty() && v.rfind("http://", 0) != 0) {
           error = "expects an http:// address, not '" + v + "'";
           return false;
         }
         o.leaderboardUrl = v;
         return true;
       }},
      {"--verify-run", [&](const std::string& v) { o.verifyRun = v; return !v.empty() || (error = "expects a file", false); }},
      {"--watch",
       [&](const std::string& v) {
         // Unlike --leaderboard-url this refuses an empty text, since an empty `o.watch` means
         // that nothing is watched.
         if (v.rfind("http://", 0) != 0) {
           error = "expects an http:// address of a run, not '" + v + "'";
           return false;
         }
         o.watch = v;
         return true;
       }},
      {"--get-setting", [&](const std::string& v) { o.getSettings.push_back(v); return !v.empty() || (error = "expects a key", false); }},
  };
  // Points at the fields of this call's `o`, so the table must not outlive the call.
  const std::map<std::string, bool*> flags = {{"--help", &o.help},       {"-h", &o.help},
                                              {"--headless", &o.headless}, {"--mute", &o.mute},
                                              {"--debug-draw", &o.debugDraw},
                                              {"--state-hash", &o.stateHash}, {"--scores", &o.scores},
                                              {"--version", &o.version},     {"--online", &o.online},
                                              {"--daily", &o.daily},
                                              {"--test-keys", &o.testKeys}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // Splits at the first '=' only: "--set-setting=volume=3" gives the option "--set-setting" and
    // the value "volume=3".
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      // The value is taken before `arg` is cut, as the cut drops it.
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    // The bot's skill is an optional value: --bot, --bot novice, --bot=expert.
    if (arg == "--bot") {
      o.bot = true;
      // The next argument is taken only when it is exactly a skill. In "--bot --headless" the
      // second word stays an option of its own, and in "--bot fast" the word "fast" is then
      // refused as an unknown option.
      if (!inlineValue && i + 1 < args.size() && (args[i + 1] == "novice" || args[i + 1] == "expert")) {
        value = args[++i];
        inlineValue = true;
      }
      if (inlineValue) {
        // Reached by "--bot=" too, whose empty value is refused.
        if (value != "novice" && value != "expert") {
          error = "--bot expects novice or expert, not '" + engine::Excerpt(value) + "'";
          return false;
        }
        o.botSkill = value;
      }
      continue;
    }
    if (auto f = flags.find(arg); f != flags.end()) {
      if (inlineValue) {
        error = engine::Excerpt(arg) + " takes no value";
        return false;
      }
      *f->second = true;
      continue;
    }
    auto h = withValue.find(arg);
    if (h == withValue.end()) {
      // Quotes the argument as typed, because `arg` may have lost its "=value" part. Words that
      // belong to no option end here as well.
      error = "unknown option '" + engine::Excerpt(args[i]) + "'";
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = engine::Excerpt(arg) + " needs a value";
        return false;
      }
      // Taken whatever it looks like, so "--seed -5" works. The extra step of `i` keeps the value
      // from being read as an option.
      value = args[++i];
    }
    if (!h->second(value)) {
      // Puts the name before the handler's reason, as in "--ads expects on, off or test, not 'x'".
      error = arg + " " + error;
      return false;
    }
  }
  // Start would overwrite the given seed with the day's. A seed of 0 counts as given, since
  // `mazeSeed` is an optional.
  if (o.daily && o.mazeSeed) {
    error = "--daily grows today's maze: it takes no --maze-seed";
    return false;
  }
  // Start looks at `online` only together with `scores`; alone it would do nothing.
  if (o.online && !o.scores) {
    error = "--online needs --scores";
    return false;
  }
  // Each of these would add to or replace the recorded input, and the verdict would no longer be
  // about the recorded run.
  if (!o.verifyRun.empty() && (!o.inputFile.empty() || o.bot || !o.watch.empty() || o.testKeys)) {
    error = "--verify-run plays its own file as it was played: it takes no --input, --bot, --watch or --test-keys";
    return false;
  }
  if (!o.watch.empty() && (!o.inputFile.empty() || o.bot)) {
    error = "--watch plays the fetched run: it takes no --input or --bot";
    return false;
  }
  if (o.atFrame && o.screenshot.empty()) {
    error = "--at-frame needs --screenshot";
    return false;
  }
  // Frame stops once its count passes `frames`, so with --frames 100 the picture of frame 100 is
  // taken and that of frame 101 never would be. Without --frames there is no end to compare with.
  if (o.atFrame && o.frames && *o.atFrame > *o.frames) {
    error = "--at-frame is after the last frame (--frames)";
    return false;
  }
  return true;
}

}  // namespace app
