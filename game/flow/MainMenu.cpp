/*
 * Loads a level from the menu, sometimes showing a rewarded advertisement instead, and opens the
 * leaderboard or quits. The choice rests on the static reload count, which outlives the level that
 * raised it.
 */
#include "game/flow/MainMenu.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/services/LeaderboardService.hpp"

void MainMenu::OnEnable() { engine::Time::SetTimeScale(1); }

bool MainMenu::IsCheating() const {
  // Counts 3, 6 and 9 qualify; 0 needs its own test because 0 % 3 is also 0.
  return AdCheatDetection::reloadCount > 0 && AdCheatDetection::reloadCount % 3 == 0;
}

void MainMenu::LoadGame(int level_index) {
  loadingScreen->SetActive(true);
  if (IsCheating() && AdNetworkManager::instance && AdNetworkManager::instance->IsRewardedReady()) {
    AdNetworkManager::instance->ShowRewardedAd();
    // This call returns without loading, and clearing the count lets the next one load.
    AdCheatDetection::reloadCount = 0;
    return;
  }
  loading_ = world().GetSystem<engine::SceneManager>().LoadSceneAsync(level_index);
}

void MainMenu::ShowLeaderboard() {
  if (LeaderboardService::instance == nullptr) throw engine::MissingReference("There is no leaderboard service.");
  LeaderboardService::instance->ShowLeaderboardUI();
}

void MainMenu::QuitGame() { engine::Application::Quit(); }
