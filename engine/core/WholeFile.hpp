#pragma once
// Reading a whole file into memory, up to a bound on its size: a device or a
// pipe named by mistake (/dev/zero) then ends the read instead of filling
// memory.
#include <cstddef>
#include <string>

namespace engine {

enum class WholeFileRead {
  Ok,
  TooLarge,  // more than maxBytes; `text` holds the start
  Failed,    // could not be opened or read; errno says why
};

WholeFileRead ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& text);

}  // namespace engine
