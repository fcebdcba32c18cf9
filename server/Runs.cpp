/*
 * Turns the JSON text a player posts into a RunSubmission, or into one sentence saying what is
 * wrong with it. ParseSubmission walks the fields in a fixed order and stops at the first bad one,
 * so later checks may lean on earlier ones: the date check knows the level, and the daily seed
 * check knows a valid date. The smaller validators work on plain strings and keep no state between
 * calls. What passes here is later built into Redis keys and board names, so the accepted shapes
 * and the names made by BoardOf must change together.
 */
#include "server/Runs.hpp"

#include <nlohmann/json.hpp>

#include <random>
#include <regex>

#include "game/services/DailyMaze.hpp"

namespace scores {
namespace {

// Spelled out as ASCII ranges, so the locale has no say and the bytes of an accented letter in
// UTF-8 are refused.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-' || c == '.';
}

// A field of the body: present, of the asked kind.
const nlohmann::json* Field(const nlohmann::json& body, const char* name, nlohmann::json::value_t kind,
                            std::string& error, bool required = true) {
  // The pointer returned points into `body` and lives only as long as it does. For an optional
  // field a null result has two meanings: `error` left as it was means absent, `error` filled
  // means present but of the wrong type.
  auto it = body.find(name);
  if (it == body.end()) {
    if (required) error = std::string("'") + name + "' is missing";
    return nullptr;
  }
  // The JSON library stores a parsed 5 as unsigned and -5 as signed, so a whole number has to be
  // accepted under either type.
  bool ok = it->type() == kind || (kind == nlohmann::json::value_t::number_integer && it->is_number_unsigned());
  if (!ok) {
    error = std::string("'") + name + "' must be " +
            (kind == nlohmann::json::value_t::string ? "a string" : "a whole number");
    return nullptr;
  }
  return &*it;
}

}  // namespace

bool ValidPlayerName(const std::string& name, std::string& why) {
  // The length is counted in bytes. Refusing an empty name first also makes front() and back()
  // below valid.
  if (name.empty() || name.size() > 24) {
    why = "a player name has 1 to 24 characters";
    return false;
  }
  for (char c : name) {
    if (!IsNameChar(c)) {
      why = "a player name holds only letters, digits, spaces, '_', '-' and '.'";
      return false;
    }
  }
  if (name.front() == ' ' || name.back() == ' ') {
    why = "a player name does not start or end with a space";
    return false;
  }
  return true;
}

bool ValidDifficulty(const std::string& d) { return d == "practice" || d == "easy" || d == "normal" || d == "hard"; }

bool ValidDate(const std::string& date) {
  static const std::regex shape("^(\\d{4})-(\\d{2})-(\\d{2})$");
  std::smatch m;
  if (!std::regex_match(date, m, shape)) return false;
  // The pattern has already limited these to four and two digits, so stoi can neither throw nor
  // overflow.
  int y = std::stoi(m[1]), mo = std::stoi(m[2]), d = std::stoi(m[3]);
  if (y < 2000 || y > 9999 || mo < 1 || mo > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // 2024-02-29 passes, since 2024 is a leap year and 28 + 1 = 29; 2100-02-29 fails, since 2100
  // divides by 100 but not by 400. The month was checked above, which keeps the index within the
  // table.
  return d <= days[mo - 1] + (mo == 2 && leap ? 1 : 0);
}

bool ParseSubmission(const std::string& text, const Limits& limits, std::time_t now, RunSubmission& out,
                     std::string& error) {
  using V = nlohmann::json::value_t;
  // With exceptions turned off, malformed text gives a discarded value, which the next line turns
  // into an ordinary error.
  nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    error = "the body is not a JSON object";
    return false;
  }
  // Everything is gathered in a local and moved to `out` at the very end, so a refused body leaves
  // the caller's `out` untouched. The caller must pass `error` empty, because the optional fields
  // below read a filled `error` as a failure.
  RunSubmission run;
  const nlohmann::json* f = nullptr;
  if (!(f = Field(body, "player", V::string, error))) return false;
  run.player = f->get<std::string>();
  if (!ValidPlayerName(run.player, error)) return false;

  if (!(f = Field(body, "level", V::string, error))) return false;
  run.level = f->get<std::string>();
  if (run.level != "house" && run.level != "maze" && run.level != "daily") {
    error = "'level' is house, maze or daily";
    return false;
  }
  if (run.level != "house") {
    if (!(f = Field(body, "seed", V::number_integer, error))) return false;
    // An unsigned value is compared as unsigned before any conversion: 18446744073709551615 read
    // as int64_t would become -1 and slip through the range check.
    if (f->is_number_unsigned() ? f->get<uint64_t>() > INT32_MAX
                                : (f->get<int64_t>() < INT32_MIN || f->get<int64_t>() > INT32_MAX)) {
      error = "'seed' is a 32-bit whole number";
      return false;
    }
    run.seed = static_cast<int32_t>(f->get<int64_t>());
  } else if (body.contains("seed")) {
    error = "the house has no maze seed";
    return false;
  }
  if (run.level == "daily") {
    if (!(f = Field(body, "date", V::string, error))) return false;
    run.date = f->get<std::string>();
    if (!ValidDate(run.date)) {
      error = "'date' is a day written YYYY-MM-DD";
      return false;
    }
    if (run.date != daily::DateOf(now - 86400) && run.date != daily::DateOf(now) &&
        run.date != daily::DateOf(now + 86400)) {
      error = "the daily maze of " + run.date + " is no longer (or not yet) played";
      return false;
    }
    // The date names the board of a daily run, so tying the seed to the date keeps runs of other
    // mazes off that board.
    if (run.seed != daily::SeedOf(run.date)) {
      error = "the seed " + std::to_string(run.seed) + " is not the daily maze of " + run.date;
      return false;
    }
  }
  // Absent leaves the default "normal"; present but not a string fills `error` and ends in the
  // branch below.
  if ((f = Field(body, "difficulty", V::string, error, false))) {
    run.difficulty = f->get<std::string>();
    if (!ValidDifficulty(run.difficulty)) {
      error = "'difficulty' is practice, easy, normal or hard";
      return false;
    }
  } else if (!error.empty()) {
    return false;
  }
  if (!(f = Field(body, "version", V::string, error))) return false;
  run.version = f->get<std::string>();
  // The version is later looked up as an exact string among the verifier's games, so "1.2" is
  // refused here and "1.02.0" would not match a game that reports 1.2.0.
  static const std::regex versionShape("^\\d{1,4}\\.\\d{1,4}\\.\\d{1,4}$");
  if (!std::regex_match(run.version, versionShape)) {
    error = "'version' is a program version such as 1.2.0";
    return false;
  }
  if (!(f = Field(body, "escape_ms", V::number_integer, error))) return false;
  if (f->is_number_unsigned() ? f->get<uint64_t>() > static_cast<uint64_t>(limits.maxEscapeMs)
                              : (f->get<int64_t>() < 0 || f->get<int64_t>() > limits.maxEscapeMs)) {
    error = "'escape_ms' is from 0 to " + std::to_string(limits.maxEscapeMs);
    return false;
  }
  run.escapeMs = f->get<int64_t>();
  if (!(f = Field(body, "input", V::string, error))) return false;
  run.input = f->get<std::string>();
  if (run.input.empty() || run.input.size() > limits.maxInput) {
    error = "'input' holds 1 to " + std::to_string(limits.maxInput) + " bytes";
    return false;
  }
  if ((f = Field(body, "client_key", V::string, error, false))) {
    run.clientKey = f->get<std::string>();
    // The key has the same shape as a run id, and RunStore::Submit appends it to a Redis key name.
    if (!ValidRunId(run.clientKey)) {
      error = "'client_key' is 32 lowercase hexadecimal digits";
      return false;
    }
  } else if (!error.empty()) {
    return false;
  }
  // The recording is text read line by line by the game: no control
  // characters but the line ends.
  for (unsigned char c : run.input) {
    // `c` is unsigned on purpose: as a signed char, bytes from 0x80 up would be negative, count as
    // below 0x20, and refuse any UTF-8 text.
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') {
      error = "'input' holds control characters";
      return false;
    }
  }
  out = std::move(run);
  return true;
}

// Expects a level that ParseSubmission accepted, since whatever is neither house nor daily is
// named as a maze. Seed -5 on easy gives "maze.-5.easy".
std::string BoardOf(const RunSubmission& run) {
  if (run.level == "house") return "house." + run.difficulty;
  if (run.level == "daily") return "daily." + run.date + "." + run.difficulty;
  return "maze." + std::to_string(run.seed) + "." + run.difficulty;
}

bool ValidBoardName(const std::string& board) {
  static const std::regex shape(
      "^(house|maze\\.-?\\d{1,10}|daily\\.\\d{4}-\\d{2}-\\d{2})\\.(practice|easy|normal|hard)$");
  // Checks the shape only, not whether the date exists or the seed fits 32 bits. The length test
  // comes first, so the pattern never runs over a long string.
  return board.size() <= 64 && std::regex_match(board, shape);
}

bool ValidRunId(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string NewRunId() {
  // Ids are not secrets, but a guessable one would let anyone probe runs
  // before they are public; the system's entropy makes them unguessable.
  static thread_local std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    // Four 32-bit draws of eight digits make the 32 that ValidRunId asks for. Digits come out
    // lowest first, so a draw of 0x1234abcd is written "dcba4321".
    uint32_t v = device();
    for (int j = 0; j < 8; ++j) id += hex[(v >> (j * 4)) & 15];
  }
  return id;
}

}  // namespace scores
