/*
 * Fills the panel's texts from an online board when an answer is at hand, and from the local store
 * otherwise. Refresh asks for the online board and shows the best table it has right now; Update
 * then compares generation numbers each frame and redraws when an answer has come in. Both end in
 * the private Show, which also remembers the run that WatchBest plays.
 */
#include "game/services/LeaderboardPanel.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"
#include "game/services/LeaderboardTable.hpp"
#include "game/services/OnlineBoards.hpp"

namespace {

// A null line blanks the row's texts, so nothing of an earlier table stays behind.
void Fill(const LeaderboardPanel::Row& row, const LeaderboardLine* line, engine::Color colour) {
  row.rank->text = line ? std::to_string(line->rank) + "." : "";
  row.time->text = line ? line->time : "";
  row.player->text = line ? line->player + (line->own ? "   (your best)" : "") : "";
  for (const auto* t : {&row.rank, &row.time, &row.player}) (*t)->color = colour;
}

}  // namespace

void LeaderboardPanel::Show(const std::string& id) {
  // Set before the activation, because OnEnable refreshes as well and has to find the new id.
  leaderboard = id;
  sceneObject().SetActive(true);
  Refresh();
}

void LeaderboardPanel::Close() { sceneObject().SetActive(false); }

void LeaderboardPanel::OnEnable() { Refresh(); }

void LeaderboardPanel::Refresh() {
  // Read before the request: an answer that lands while this runs then still differs from the
  // number kept, and Update picks it up.
  shownGeneration_ = OnlineBoards::Generation();
  if (OnlineBoards::Enabled()) {
    const std::string board = OnlineBoards::ShownBoard();
    OnlineBoards::Request(board, GamesService::LocalUserName());
    if (std::optional<OnlineBoard> online = OnlineBoards::Latest(board)) {
      Show(online->table, online->source, online->bestRun);
      return;
    }
  }
  Show(LeaderboardTable::Read(GamesService::Store(), leaderboard, GamesService::LocalUserName()),
       "On this machine");
}

void LeaderboardPanel::Update() {
  if (OnlineBoards::Enabled() && OnlineBoards::Generation() != shownGeneration_) {
    shownGeneration_ = OnlineBoards::Generation();
    // After a failed fetch there is no board here, and the panel keeps what it shows.
    if (std::optional<OnlineBoard> online = OnlineBoards::Latest(OnlineBoards::ShownBoard())) {
      Show(online->table, online->source, online->bestRun);
    }
  }
}

void LeaderboardPanel::WatchBest() {
  if (!bestRun_.empty()) OnlineBoards::Watch(bestRun_);
}

void LeaderboardPanel::Show(const LeaderboardTable& table, const std::string& from, const std::string& bestRun) {
  if (source) source->text = from;
  bestRun_ = bestRun;
  if (watchButton) watchButton->SetActive(!bestRun.empty() && OnlineBoards::CanWatch());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // With 7 times and 10 rows, rows 0 to 6 are filled and 7 to 9 get null; times beyond the last
    // row are not shown.
    const LeaderboardLine* line = i < table.best.size() ? &table.best[i] : nullptr;
    Fill(rows[i], line, line && line->own ? ownColor : rowColor);
  }
  Fill(ownBest, table.ownBelow ? &*table.ownBelow : nullptr, ownColor);
  empty->text = table.best.empty() ? "No escape times yet." : "";
  if (title) {
    const auto d = LeaderboardIds::DifficultyOf(leaderboard);
    title->text = std::string("Best escape times") + (d ? std::string(" \u00B7 ") + DifficultyTitle(*d) : "");
  }
}
