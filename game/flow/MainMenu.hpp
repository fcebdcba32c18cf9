#pragma once
// The main menu (the scene at build index 0): starts a level, opens the
// leaderboard and quits. Starting a level is paced by advertisements: on
// every third reported reload, when a rewarded advertisement is ready, the
// menu shows it instead of loading and clears the count; the scene loads
// the level when the advertisement completes.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {
struct SceneLoad;
}

class MainMenu : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> loadingScreen;

  // True when the reload count is positive and a multiple of 3.
  bool IsCheating() const;
  void LoadGame(int level_index);
  void ShowLeaderboard();
  void QuitGame();

  // The level loading in the background; null until one starts.
  const std::shared_ptr<engine::SceneLoad>& Loading() const { return loading_; }

  void OnEnable() override;

 private:
  std::shared_ptr<engine::SceneLoad> loading_;
};
