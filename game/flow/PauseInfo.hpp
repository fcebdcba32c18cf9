#pragma once
// Fills the pause screen each time it is shown: the candies found out of
// five, the escape time so far and the difficulty the level is played at.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"

class PauseInfo : public engine::Component {
 public:
  engine::Ref<engine::Text> candiesCount;  // "{found}/5"
  engine::Ref<engine::Text> gameTime;      // the timer's "MM:SS"
  engine::Ref<engine::Text> difficulty;    // "Easy", as the level was loaded

  void UpdateGameInfo();

  void OnEnable() override;
};
