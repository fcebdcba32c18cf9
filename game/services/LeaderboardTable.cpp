/*
 * Builds the displayed lines from a store's best scores and the player's own best, marking at most
 * one line as own, and renders them as text.
 */
#include "game/services/LeaderboardTable.hpp"

#include <cstdio>

namespace {

// Names come from a file anyone may edit: never let one steer a terminal.
std::string Printable(const std::string& name) {
  std::string out;
  // `unsigned char` matters: bytes above 0x7f would be negative as a signed char and turn into
  // '?', breaking UTF-8 names.
  for (unsigned char c : name) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  return out;
}

std::string Row(const LeaderboardLine& l) {
  char rank[16];
  std::snprintf(rank, sizeof rank, "%3d.", l.rank);
  return std::string(rank) + "  " + l.time + "  " + l.player + (l.own ? "  <- your best" : "") + "\n";
}

}  // namespace

LeaderboardTable LeaderboardTable::Read(const ScoresStore& store, const std::string& leaderboard,
                                        const std::string& player) {
  LeaderboardTable table;
  std::optional<ScoreRow> own = store.BestOf(leaderboard, player);
  bool marked = false;
  for (const ScoreRow& r : store.Best(leaderboard, kShown)) {
    // Compares the raw name, before Printable changes it. A player listed twice with the same best
    // score gets only the first row marked.
    bool isOwn = !marked && own && r.player == player && r.score == own->score;
    marked = marked || isOwn;
    table.best.push_back({r.rank, FormatEscapeTime(r.score), Printable(r.player), isOwn});
  }
  // An own best at rank 14 matches none of the ten rows, so it goes below with its real rank.
  if (own && !marked) table.ownBelow = LeaderboardLine{own->rank, FormatEscapeTime(own->score), Printable(player), true};
  return table;
}

std::string LeaderboardTable::ToText() const {
  if (best.empty()) return "No escape times yet.\n";
  std::string text = "Best escape times\n";
  for (const LeaderboardLine& l : best) text += Row(l);
  if (ownBelow) text += "  ...\n" + Row(*ownBelow);
  return text;
}
