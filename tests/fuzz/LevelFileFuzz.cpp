// libFuzzer target: the level file reader. Every input must end in a level
// or a LevelFileError; anything else (another exception, a crash, a sanitizer
// report, a hang) is a finding. See tests/fuzz/README.md.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/level/LevelFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    ParseLevel(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const LevelFileError&) {
  }
  return 0;
}
