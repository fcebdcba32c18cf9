#pragma once
// The local games service's leaderboard view: an in-game panel listing the
// ten best escape times, the local player's own best marked, with a Close
// button. It reads the table each time it is shown; with a scores server
// set, it asks for the online board and shows it once it answers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "game/services/LeaderboardTable.hpp"

class LeaderboardPanel : public engine::Component {
 public:
  // A place's texts, in columns so that times line up.
  struct Row {
    engine::Ref<engine::Text> rank;
    engine::Ref<engine::Text> time;
    engine::Ref<engine::Text> player;  // "(your best)" follows the name on the own row
  };
  // One per place, best first; rows beyond the table are left blank.
  std::vector<Row> rows;
  // The player's own best when it is not among the rows; else blank.
  Row ownBest;
  // Says there are no times yet, when there are none.
  engine::Ref<engine::Text> empty;
  // Where the times come from: this machine, or the scores server and its
  // board (optional).
  engine::Ref<engine::Text> source;
  // Plays the online board's best run back (shown with an online board
  // whose best can be watched; optional).
  engine::Ref<engine::SceneObject> watchButton;
  // "Best escape times", with the board's difficulty.
  engine::Ref<engine::Text> title;

  engine::Color rowColor{0.85f, 0.8f, 0.75f, 1};
  engine::Color ownColor{1.0f, 0.78f, 0.3f, 1};

  std::string leaderboard;

  // Activates the panel on `id` and fills it.
  void Show(const std::string& id);
  void Close();
  void Refresh();
  void WatchBest();

  void OnEnable() override;
  // Picks up an online board that arrived while the panel is shown.
  void Update() override;

 private:
  uint64_t shownGeneration_ = 0;
  std::string bestRun_;
  void Show(const LeaderboardTable& table, const std::string& from, const std::string& bestRun = "");
};
