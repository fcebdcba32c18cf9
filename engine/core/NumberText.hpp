#pragma once
// Numbers read from and written to text with no locale, as level and input
// files need. std::from_chars/to_chars do it where the standard library has
// them for floating point; the browser toolchain's library does not, and
// gets the C library's forms held to the same texts.
#include <string>
#include <string_view>

namespace engine {

// Reads all of `text` as a decimal number (no leading blanks or '+');
// false when it is not one.
bool ParseDouble(std::string_view text, double& out);

// The shortest text that reads back as the same float.
std::string ShortestText(float value);

}  // namespace engine
