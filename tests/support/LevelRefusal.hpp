#pragma once
// Checks that a level file's text is refused the way every refusal must be:
// one short line that starts with the file's name and holds the place and
// the reason, quoting nothing a terminal would act on.
//
//   EXPECT_TRUE(RefusedWith(text, "components.Maze.size: expected"));
#include <gtest/gtest.h>

#include <string>

#include "game/level/LevelFile.hpp"

inline testing::AssertionResult RefusedWith(const std::string& text, const std::string& message,
                                            const std::string& file = "bad.json") {
  try {
    ParseLevel(text, file);
  } catch (const LevelFileError& e) {
    const std::string line = e.what();
    if (line.rfind(file + ": ", 0) != 0) return testing::AssertionFailure() << "not named after " << file << ": " << line;
    if (line.find(message) == std::string::npos) return testing::AssertionFailure() << "refused otherwise: " << line;
    if (line.size() >= 400) return testing::AssertionFailure() << "a long line: " << line.substr(0, 400) << "...";
    for (unsigned char c : line) {
      if (c < 0x20 || c == 0x7f) return testing::AssertionFailure() << "a control byte in: " << line;
    }
    return testing::AssertionSuccess();
  }
  const std::string start = text.substr(0, 200);
  return testing::AssertionFailure() << "accepted: " << start << (text.size() > 200 ? "..." : "");
}
