/*
 * Keeps a single instance across scene loads and passes its calls to GamesService under one fixed
 * leaderboard id. Awake settles which copy stays, and Start then activates the service before
 * signing in.
 */
#include "game/services/LeaderboardService.hpp"

#include "engine/core/World.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"

LeaderboardService* LeaderboardService::instance = nullptr;

void LeaderboardService::Awake() {
  // The first copy to wake wins; a later one destroys its whole scene object, not just this
  // component.
  if (instance != nullptr && instance != this) {
    world().Destroy(sceneObject());
    return;
  }
  world().KeepAcrossLoads(sceneObject());
  instance = this;
}

void LeaderboardService::OnDestroy() {
  // A departing copy must not clear the pointer to the one that stays.
  if (instance == this) instance = nullptr;
}

void LeaderboardService::Start() {
  if (instance != this) return;  // a copy on its way out
  InitializePlatform();
  SignIn();
}

void LeaderboardService::InitializePlatform() {
  GamesService::Activate();
  GamesService::SetDebugLog(false);
}

void LeaderboardService::SignIn() {
  if (GamesService::IsAuthenticated()) return;
  GamesService::Authenticate([](bool) {});
}

void LeaderboardService::ShowLeaderboardUI() {
  if (GamesService::IsAuthenticated()) {
    GamesService::ShowLeaderboardUI(LeaderboardIds::leaderboard_leaderboard);
  } else {
    GamesService::Authenticate([](bool) {});
  }
}

void LeaderboardService::ReportScore(int64_t score) {
  GamesService::ReportScore(score, LeaderboardIds::leaderboard_leaderboard, [](bool) {});
}
