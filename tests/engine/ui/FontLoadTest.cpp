// A font file is refused with its name and the reason when it cannot be
// read or is no TrueType font (empty, short or garbage), and a real one
// gives outlines and metrics.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/ui/Font.hpp"
#include "support/TempDir.hpp"

namespace engine {
namespace {

TEST(FontLoadTest, UnreadableOrMalformedFilesAreRefusedByName) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;  // none: the file is not made
    bool made;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing.ttf", "", false, "could not be opened"},
      {"empty.ttf", "", true, "is not a TrueType font"},
      {"short.ttf", std::string("\0\1\0\0", 4), true, "is not a TrueType font"},
      {"text.ttf", std::string(4096, 'x'), true, "is not a TrueType font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    if (c.made) std::ofstream(path, std::ios::binary) << c.bytes;
    Log::Clear();
    EXPECT_EQ(Font::Load(path), nullptr);
    ASSERT_EQ(Log::Count(LogLevel::Error), 1u);
    const std::string message = Log::Entries().back().text;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST(FontLoadTest, TheGamesFontHasOutlinesAndMetrics) {
  auto font = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->HasOutlines());
  EXPECT_GT(font->Ascent(20), 10);
  EXPECT_LT(font->Descent(20), 0);
  EXPECT_GT(font->Advance('W', 20), font->Advance('i', 20));
}

}  // namespace
}  // namespace engine
