/*
 * Compiles one of two versions of the same pair of conversions, picked by the library's feature
 * macro: the charconv calls, or strtod and snprintf with extra checks.
 */
#include "engine/core/NumberText.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace engine {

#if __cpp_lib_to_chars >= 201611L

bool ParseDouble(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Requiring `end` at the end of the text refuses partial numbers: "1.5m" stops at the 'm' and
  // gives false.
  return ec == std::errc() && end == text.data() + text.size();
}

std::string ShortestText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

#else

bool ParseDouble(std::string_view text, double& out) {
  // strtod also takes blanks, a '+' and hexadecimal, which from_chars refuses.
  if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '+') return false;
  std::string copy(text);
  if (copy.find_first_of("xX") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

std::string ShortestText(float value) {
  char buffer[32];
  // Nine significant digits identify any float. 0.1f already reads back equal at precision 1,
  // giving "0.1"; NaN equals nothing, so it runs through all nine.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

#endif

}  // namespace engine
