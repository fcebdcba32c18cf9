#pragma once
// The local games service's leaderboard view: an in-game panel listing the
// ten best escape times, the local player's own best marked, with a Close
// button. It reads the table each time it is shown.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"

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
  // "Best escape times", with the board's difficulty.
  engine::Ref<engine::Text> title;

  engine::Color rowColor{0.85f, 0.8f, 0.75f, 1};
  engine::Color ownColor{1.0f, 0.78f, 0.3f, 1};

  std::string leaderboard;

  // Activates the panel on `id` and fills it.
  void Show(const std::string& id);
  void Close();
  void Refresh();

  void OnEnable() override;
};
