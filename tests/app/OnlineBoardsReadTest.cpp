// The online boards as the browser reads them: one read at a time started
// by the panel's request, its answer handed in by the frame loop, and the
// server's answer turned into the panel's table (or refused, so the panel
// keeps the local one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OnlineScores.hpp"
#include "game/services/OnlineBoards.hpp"

namespace {

struct Reads {
  std::vector<std::string> started;
  void Install() {
    OnlineBoards::ConfigurePolled([this](const std::string& board, const std::string&) { started.push_back(board); });
  }
};

OnlineBoard BoardNamed(const std::string& first) {
  OnlineBoard b;
  b.source = "Online: test";
  b.table.best.push_back({1, "1:00.00", first, false});
  return b;
}

TEST(OnlineBoardsPolled, StartsOneReadAtATimeAndKeepsItsAnswer) {
  Reads reads;
  reads.Install();
  ASSERT_TRUE(OnlineBoards::Enabled());
  const uint64_t before = OnlineBoards::Generation();

  OnlineBoards::Request("house.normal", "me");
  OnlineBoards::Request("house.normal", "me");  // the first is still out
  EXPECT_EQ(reads.started.size(), 1u);
  EXPECT_FALSE(OnlineBoards::Latest("house.normal"));

  OnlineBoards::Deliver("house.normal", BoardNamed("Owl"));
  EXPECT_GT(OnlineBoards::Generation(), before);
  ASSERT_TRUE(OnlineBoards::Latest("house.normal"));
  EXPECT_EQ(OnlineBoards::Latest("house.normal")->table.best.at(0).player, "Owl");

  // Answered: the next request reads again, and a failed read forgets the
  // board it had (the panel goes back to the local one).
  OnlineBoards::Request("house.normal", "me");
  EXPECT_EQ(reads.started.size(), 2u);
  OnlineBoards::Deliver("house.normal", std::nullopt);
  EXPECT_FALSE(OnlineBoards::Latest("house.normal"));

  // An answer that comes after the boards were shut down is dropped.
  OnlineBoards::Shutdown();
  EXPECT_FALSE(OnlineBoards::Enabled());
  OnlineBoards::Deliver("house.normal", BoardNamed("Late"));
  EXPECT_FALSE(OnlineBoards::Latest("house.normal"));
}

TEST(OnlineBoardsPolled, ReadsTheServersAnswerOrSaysWhyNot) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    const char* error;  // empty: a board
  };
  const Case cases[] = {
      {"no answer", 0, "TypeError: Failed to fetch", "the server did not answer (TypeError: Failed to fetch)"},
      {"refused with a reason", 400, R"({"error":"'limit' is from 1 to 100"})", "'limit' is from 1 to 100"},
      {"refused without one", 502, "<html>bad gateway</html>", "HTTP 502"},
      {"not a board", 200, R"({"board":"house.normal"})", "the server's board is not one"},
      {"not JSON", 200, "entries", "the server's board is not one"},
      {"an empty board", 200, R"({"board":"house.normal","players":0,"entries":[],"player":null})", ""},
  };
  for (const Case& c : cases) {
    std::string why;
    auto board = app::ReadBoard("http://127.0.0.1:1", "house.normal", "me", c.status, c.body, why);
    EXPECT_EQ(board.has_value(), std::string(c.error).empty()) << c.what;
    EXPECT_EQ(why, c.error) << c.what;
  }
}

TEST(OnlineBoardsPolled, MarksThePlayersOwnBestInTheRowsOrBelowThem) {
  const std::string among = R"({"board":"house.normal","players":2,"entries":[
      {"rank":1,"player":"Owl","escape_ms":61500,"run":"r1"},
      {"rank":2,"player":"me","escape_ms":70000,"run":"r2"}],
      "player":{"rank":2,"player":"me","escape_ms":70000,"run":"r2"}})";
  std::string why;
  auto board = app::ReadBoard("http://127.0.0.1:1", "house.normal", "me", 200, among, why);
  ASSERT_TRUE(board) << why;
  EXPECT_EQ(board->source, "Online: http://127.0.0.1:1 (house.normal)");
  EXPECT_EQ(board->bestRun, "r1");
  ASSERT_EQ(board->table.best.size(), 2u);
  EXPECT_FALSE(board->table.best[0].own);
  EXPECT_TRUE(board->table.best[1].own);
  EXPECT_FALSE(board->table.ownBelow);

  const std::string below = R"({"board":"house.normal","players":40,"entries":[
      {"rank":1,"player":"Owl\u0007","escape_ms":61500,"run":"r1"}],
      "player":{"rank":33,"player":"me","escape_ms":99000,"run":"r9"}})";
  board = app::ReadBoard("http://127.0.0.1:1", "house.normal", "me", 200, below, why);
  ASSERT_TRUE(board) << why;
  EXPECT_EQ(board->table.best.at(0).player, "Owl?");  // no control characters on the panel
  ASSERT_TRUE(board->table.ownBelow);
  EXPECT_EQ(board->table.ownBelow->rank, 33);
}

}  // namespace
