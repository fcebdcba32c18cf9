#pragma once
// Today's maze: one grown maze for everyone on a UTC day, with its own board.
//
// The seed of the day YYYY-MM-DD is the 32-bit FNV-1a hash of the text
// "maze-escape daily YYYY-MM-DD" (offset basis 2166136261, prime 16777619),
// taken modulo 1999999999 and lowered by 999999999, so it falls in the
// range the game draws its own seeds from, [-999999999, 999999999].
// The scores server computes the same and refuses a daily run whose seed
// is not the day's.
#include <cstdint>
#include <ctime>
#include <string>

namespace daily {

inline int32_t SeedOf(const std::string& date) {
  uint32_t h = 2166136261u;
  for (char c : "maze-escape daily " + date) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h % 1999999999u) - 999999999;
}

// The UTC date of `when` as YYYY-MM-DD.
inline std::string DateOf(std::time_t when) {
  std::tm tm{};
  gmtime_r(&when, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

inline std::string Today() { return DateOf(std::time(nullptr)); }

}  // namespace daily
