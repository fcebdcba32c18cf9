/*
 * Reads a file in 64 KiB chunks into the caller's string, checking the bound after each one.
 */
#include "engine/core/WholeFile.hpp"

#include <fstream>

namespace engine {

WholeFileRead ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& text) {
  text.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return WholeFileRead::Failed;
  char buffer[1 << 16];
  // The last, short chunk fails the read but still leaves a count to append.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) return WholeFileRead::TooLarge;
  }
  return in.bad() ? WholeFileRead::Failed : WholeFileRead::Ok;
}

}  // namespace engine
