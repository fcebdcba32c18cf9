/*
 * Checks how text is made fit for a one-line message: Escaped rewrites unsafe bytes as \xNN, while
 * Excerpt and PathExcerpt also shorten the escaped result.
 */
#include "engine/core/MessageText.hpp"

#include <gtest/gtest.h>

#include <string>

using engine::Escaped;
using engine::Excerpt;
using engine::PathExcerpt;

TEST(MessageTextTest, ShowsWhatATerminalWouldActOnAsEscapes) {
  struct Case {
    // std::string, not const char*, so the case with an embedded NUL keeps all 8 bytes.
    std::string text, shown;
  } cases[] = {
      {"plain words", "plain words"},
      {"tab\there\nnext", "tab\\x09here\\x0anext"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xac", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xac"},  // kept
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},        // a C1 control, valid UTF-8
      {"\xff\xfe", "\\xff\\xfe"},                 // no UTF-8 at all
      {"\xe2\x82", "\\xe2\\x82"},                 // a character cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                 // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},        // a surrogate
      {std::string("nul\0byte", 8), "nul\\x00byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.text), c.shown) << c.shown;
}

TEST(MessageTextTest, AnExcerptIsShortAndNeverSplitsACharacterOrAnEscape) {
  EXPECT_EQ(Excerpt("short"), "short");
  EXPECT_EQ(Excerpt(std::string(40, 'a')), std::string(40, 'a'));
  EXPECT_EQ(Excerpt(std::string(41, 'a')), std::string(40, 'a') + "...");
  // The two-byte character would end at byte 41, so it is dropped whole.
  EXPECT_EQ(Excerpt(std::string(39, 'a') + "\xc3\xa9", 40), std::string(39, 'a') + "...");
  // The limit counts shown bytes: the input has only 39, but its escape takes four, making 42.
  EXPECT_EQ(Excerpt(std::string(38, 'a') + "\x1b", 40), std::string(38, 'a') + "...");
  // Two four-byte escapes fill the limit of 8 exactly; the dots come on top.
  EXPECT_EQ(Excerpt(std::string(1000000, '\x1b'), 8), "\\x1b\\x1b...");
}

TEST(MessageTextTest, ALongPathKeepsItsStartAndItsFileName) {
  EXPECT_EQ(PathExcerpt("/home/me/levels/cellar.json"), "/home/me/levels/cellar.json");
  const std::string path = "/data/" + std::string(5000, 'd') + "/level\x1b.json";
  const std::string shown = PathExcerpt(path);
  EXPECT_LT(shown.size(), 250u);
  // rfind from position 0 can match only at the start, making this a prefix test.
  EXPECT_EQ(shown.rfind("/data/ddd", 0), 0u) << shown;
  EXPECT_NE(shown.find("...ddd"), std::string::npos) << shown;
  // 15 is the escaped name's length: 6 for "/level", 4 for the escape, 5 for ".json".
  EXPECT_EQ(shown.substr(shown.size() - 15), "/level\\x1b.json") << shown;
}
